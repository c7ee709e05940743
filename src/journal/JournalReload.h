#pragma once

class Session;
class UserDialogs;

namespace tarvel {

// Reads the live records of the working period into the session's list; a busy journal asks to retry,
// a journal that cannot be read is told and leaves the list empty.
void loadLiveJournal(Session& session, UserDialogs& dialogs);

} // namespace tarvel
