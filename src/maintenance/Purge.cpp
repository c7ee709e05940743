#include "Purge.h"

#include "JournalRewrite.h"

#include "ledger/JournalList.h"
#include "ledger/Loading.h"

namespace tarvel {

PurgeOutcome PurgeJournal(const QString& journalPath, UserDialogs& dialogs) {
    PurgeOutcome outcome;
    JournalRewrite rewrite(journalPath);
    switch (rewrite.begin(dialogs)) {
    case JournalRewrite::Begun:
        break;
    case JournalRewrite::NoJournal:
        outcome.status = PurgeOutcome::NoJournal;
        return outcome;
    case JournalRewrite::Cancelled:
        outcome.status = PurgeOutcome::Cancelled;
        return outcome;
    case JournalRewrite::Failed:
        outcome.error = rewrite.error();
        return outcome;
    }

    TJournalList live;
    const bool read = rewrite.readOld([&](const TJournalRecord& r) {
        if (r.deleted())
            ++outcome.removed;
        else
            live.append(r);
        return true;
    });
    if (!read) {
        outcome.error = rewrite.error();
        return outcome;
    }
    SortJournal(live);
    for (const TJournalRecord* r : live) {
        if (!rewrite.write(*r)) {
            outcome.error = rewrite.error();
            return outcome;
        }
    }
    outcome.kept = live.count();
    if (!rewrite.commit()) {
        outcome.error = rewrite.error();
        if (!rewrite.committed())
            return outcome;
    }
    outcome.status = PurgeOutcome::Purged;
    return outcome;
}

} // namespace tarvel
