#pragma once

#include "ledger/FileUtil.h"
#include "ledger/Types.h"

#include <QDate>
#include <QString>

class Session;
class UserDialogs;

namespace tarvel {

inline const QString kClosedDirName = QStringLiteral("Closed/");
inline const QString kClosedFolderName = QStringLiteral("Closed");
inline const QString kCarryForwardComment = QStringLiteral("Входящий баланс");

struct ClosingOutcome {
    enum Status {
        Closed,    // the closed file and the new journal are in place
        NoJournal, // there is no journal: nothing was written
        Cancelled, // the journal stayed busy and the user gave up: nothing was written
        Failed,    // nothing changed; `error` names the file and the reason
    };
    Status status = Failed;
    // For Failed, and for Closed when the last directory sync failed (the files are in place).
    QString error;
    QString closedPath;
};

// "Период c dd.mm.yy по dd.mm.yy закрыт!" for the working period that was closed.
QString closedPeriodText(TDateTime workStart, TDateTime workEnd);

// Where a closing on `today` puts the records it takes out of the journal, in the opened Closed/:
// dd.mm.yy.zelt, and for a further closing on the same day the first free of dd.mm.yy-2.zelt,
// dd.mm.yy-3.zelt, ..., so that no closing replaces what an earlier one closed.
QString closedFileName(const fileutil::Folder& closedDir, const QDate& today);

// Moves every record dated up to WorkEnd into the day's closed file ("§" added to User) and replaces them
// in the journal by one carry-forward record per account and counterparty with a balance, in the order of
// the chart, followed by the later live records. Holds the journal's lock throughout (a busy journal asks
// kJournalUnavailableText); the closed file is on the disk before the new journal replaces the old one,
// so that a crash at any point loses no record; a closing interrupted before the new journal was in place
// and run again writes its closed file anew in the same place, so that each closed record stands once in
// Closed/. Closed/ is opened without following a link. Then copies the two reference files beside the closed
// file (a failed copy is not reported).
ClosingOutcome ClosePeriod(const Session& session, const QString& documentNumber, UserDialogs& dialogs);

} // namespace tarvel
