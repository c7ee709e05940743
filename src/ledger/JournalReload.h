#pragma once

#include "ledger/Loading.h"

class Session;
class UserDialogs;

namespace tarvel {

// Reads the live records of the working period into the session's list; a busy journal asks to retry,
// a journal that cannot be read is told and leaves the list empty.
void loadLiveJournal(Session& session, UserDialogs& dialogs);
// The same with the records the mode takes.
void loadJournal(Session& session, UserDialogs& dialogs, LoadMode mode);

} // namespace tarvel
