/*
 * Loads the journal into the session's list and shows failures, returned or thrown as Error, in a
 * dialog, since callers get no result.
 */
#include "JournalReload.h"

#include "ledger/Loading.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

namespace tarvel {

void loadLiveJournal(Session& session, UserDialogs& dialogs) {
    loadJournal(session, dialogs, LoadMode::Live);
}

void loadJournal(Session& session, UserDialogs& dialogs, LoadMode mode) {
    QString error;
    try {
        // A missing file or a cancelled retry ends without a message.
        if (LoadJournal(session.JournalList, session.journalPath(), session.WorkStart, session.WorkEnd, mode, dialogs,
                        &error) == LoadResult::Failed &&
            !error.isEmpty())
            dialogs.error(error);
    } catch (const Error& e) {
        dialogs.error(e.text());
    }
}

} // namespace tarvel
