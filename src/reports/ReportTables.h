#pragma once

#include "TextTable.h"

#include "ledger/Types.h"

#include <QString>
#include <QStringList>

class TJournalFigures;
class TJournalList;

namespace tarvel {
class JournalRecordsAt;
}

// The five reports as computations: journal, reporting period, reference lists and parameters in,
// every text the report window shows out. They only read; the windows and tarvel-cli show the result.
namespace tarvel {

struct ReportResult {
    QString title;       // the window title
    QString caption;     // lbCaption
    QString comment;     // lbComment (not in the turnover-balance sheet)
    QString corrDest;    // lbCorrDest (correspondence report only)
    QString commentDest; // lbCommentDest (correspondence report only)
    // The grouped heading above the grid (sgCaption of the turnover-balance sheet), one text per group.
    QStringList groupHeader;
    TextTable table;
};

// Where a listing built from the figures hands its grid: `start` once the texts above the grid and the
// header are set, then every row as soon as it is made, so that a long listing can be written out
// without being kept; the result's table then keeps no rows. With `parted`, the rows are made in
// `parts` stretches at once, each on a thread of its own: every row of stretch k comes before those of
// stretch k + 1 in the grid, and a stretch's rows are handed over in order.
class ListingRows {
public:
    virtual ~ListingRows() = default;
    virtual bool parted() const { return false; }
    virtual void start(const ReportResult& head, int parts) = 0;
    virtual void row(int part, const QStringList& cells) = 0;
};

// Which side of the postings a report lists and turns over; the dialogs never allow both off.
struct SideFlags {
    bool debit = true;
    bool credit = true;
};

// lbPeriod of every report window: "период с dd.mm.yy по dd.mm.yy".
QString PeriodLabel(TDateTime reportStart, TDateTime reportEnd);

// " дебетовые", " кредитовые" or empty (both on, or both off).
QString SideSuffix(SideFlags flags);

// A number as a report dialog hands it to the build: blanks before it are allowed, after it not, and
// it must fit a 32-bit integer; otherwise ConvertError quoting the text.
int ReadReportNumber(const QString& text);

// The dialogs' checks, in their order. Empty when the report may be built, else the message to show.
// A text that is no number makes the lookups throw ConvertError, as in the dialogs.
QString CheckAccountReport(const QStringList& planCount, const QString& accountText, SideFlags flags);
QString CheckCounterpartyCard(const QStringList& analitPlan, const QString& codeText, SideFlags flags);
QString CheckCorrespondenceReport(const QStringList& planCount, const QStringList& analitPlan, bool sourceIsAccount,
                                  const QString& sourceText, bool destIsAccount, const QString& destText,
                                  SideFlags flags);

// Mode 1: account against account, 2: account against counterparty, 3: counterparty against account,
// 4: counterparty against counterparty.
int CorrespondenceModeOf(bool sourceIsAccount, bool destIsAccount);

// Throws ConvertError when a chart line's number is not a 32-bit integer.
ReportResult BuildTurnoverBalanceSheet(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount);
// The same from the postings' figures alone.
ReportResult BuildTurnoverBalanceSheet(const TJournalFigures& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount);

// Each listing also from the postings' figures (a figures load with places), the texts of the rows it
// prints read back through `records` while that load holds the journal's lock; the same result. With
// `rows`, the rows go there instead of into the result's table.
ReportResult BuildAccountStatement(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& planCount, int account, SideFlags flags);
ReportResult BuildAccountStatement(const TJournalFigures& journal, const JournalRecordsAt& records,
                                   TDateTime reportStart, TDateTime reportEnd, const QStringList& planCount,
                                   int account, SideFlags flags, ListingRows* rows = nullptr);

ReportResult BuildTurnoverByAccount(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                    const QStringList& planCount, int account, SideFlags flags);
ReportResult BuildTurnoverByAccount(const TJournalFigures& journal, TDateTime reportStart, TDateTime reportEnd,
                                    const QStringList& planCount, int account, SideFlags flags);

// codeText as typed in the dialog: the title ends in it, the card is of its trimmed number.
ReportResult BuildCounterpartyCard(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& analitPlan, const QString& codeText, SideFlags flags);
ReportResult BuildCounterpartyCard(const TJournalFigures& journal, const JournalRecordsAt& records,
                                   TDateTime reportStart, TDateTime reportEnd, const QStringList& analitPlan,
                                   const QString& codeText, SideFlags flags, ListingRows* rows = nullptr);

// The two texts as typed; they are read with ReadReportNumber.
ReportResult BuildCorrespondenceReport(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount, const QStringList& analitPlan, int mode,
                                       const QString& sourceText, const QString& destText, SideFlags flags);
ReportResult BuildCorrespondenceReport(const TJournalFigures& journal, const JournalRecordsAt& records,
                                       TDateTime reportStart, TDateTime reportEnd, const QStringList& planCount,
                                       const QStringList& analitPlan, int mode, const QString& sourceText,
                                       const QString& destText, SideFlags flags, ListingRows* rows = nullptr);

} // namespace tarvel
