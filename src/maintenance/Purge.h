#pragma once

#include <QString>

class UserDialogs;

namespace tarvel {

struct PurgeOutcome {
    enum Status {
        Purged,    // the journal holds its live records only, in date order
        NoJournal, // there is no journal: nothing was written
        Cancelled, // the journal stayed busy and the user gave up: nothing was written
        Failed,    // the journal is as it was; `error` names the file and the reason
    };
    Status status = Failed;
    // For Failed, and for Purged when the directory sync after the rename failed.
    QString error;
    qint64 kept = 0;
    qint64 removed = 0;
};

// Rewrites the journal with its live records only, whatever their dates, in the order of SortJournal,
// each unchanged; under the journal's lock (a busy journal asks kJournalUnavailableText, OK retries),
// through a new file that replaces the old one in one rename.
PurgeOutcome PurgeJournal(const QString& journalPath, UserDialogs& dialogs);

} // namespace tarvel
