/*
 * Builds the statement of one account: the headings first, then the postings, which buildListing
 * works out into the same result. The two public overloads, one over a TJournalList and one over
 * figures with a records lookup, go through one template, so the headings and the choice of
 * postings cannot differ between them. Only the overload over figures passes on a ListingRows.
 */
#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/ReferenceLists.h"

namespace tarvel {

namespace {

template <class Journal>
ReportResult accountStatement(const Journal& journal, TDateTime reportStart, TDateTime reportEnd,
                              const QStringList& planCount, int account, SideFlags flags, ListingRows* rows) {
    using namespace report;
    const QString number = QString::number(account);
    ReportResult result;
    result.title = QStringLiteral("Тарвел + ведомость операций по счету ") + number;
    result.caption = QStringLiteral("Ведомость операций по счету ") + number + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(planCount, number));
    // Only the account fields are compared: for account 51 a posting with Debet 51 and Credit 60
    // gives flaggedEntry the pair true, false along with the flags.
    buildListing(
        result, journal, reportStart, reportEnd, ListingBalance::Running,
        [&](const auto& r) { return flaggedEntry(r.Debet == account, r.Credit == account, flags); }, rows);
    return result;
}

} // namespace

ReportResult BuildAccountStatement(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& planCount, int account, SideFlags flags) {
    return accountStatement(journal, reportStart, reportEnd, planCount, account, flags, nullptr);
}

ReportResult BuildAccountStatement(const TJournalFigures& journal, const JournalRecordsAt& records,
                                   TDateTime reportStart, TDateTime reportEnd, const QStringList& planCount,
                                   int account, SideFlags flags, ListingRows* rows) {
    return accountStatement(report::FiguresJournal{journal, &records}, reportStart, reportEnd, planCount, account,
                            flags, rows);
}

} // namespace tarvel
