/*
 * Builds the card of one counterparty: headings from the code and the counterparty list, then its
 * postings through buildListing, with the balance taken as OpeningPlusChange. Both public
 * overloads share one template and differ in the journal they read and in whether rows are passed
 * on.
 */
#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/ReferenceLists.h"

namespace tarvel {

namespace {

template <class Journal>
ReportResult counterpartyCard(const Journal& journal, TDateTime reportStart, TDateTime reportEnd,
                              const QStringList& analitPlan, const QString& codeText, SideFlags flags,
                              ListingRows* rows) {
    using namespace report;
    // Blanks around the code are dropped only for reading. The caption and the description lookup
    // use the number written out again, while the title keeps the typed text: if "007" reads as 7,
    // the caption says 7 and the title ends in 007.
    const int code = ReadReportNumber(codeText.trimmed());
    const QString number = QString::number(code);
    ReportResult result;
    result.title = QStringLiteral("Тарвел+ карточка контрагента ") + codeText;
    result.caption = QStringLiteral("Обороты по контрагенту ") + number + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(analitPlan, number));
    buildListing(
        result, journal, reportStart, reportEnd, ListingBalance::OpeningPlusChange,
        [&](const auto& r) { return flaggedEntry(r.AnalitDebet == code, r.AnalitCredit == code, flags); }, rows);
    return result;
}

} // namespace

ReportResult BuildCounterpartyCard(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& analitPlan, const QString& codeText, SideFlags flags) {
    return counterpartyCard(journal, reportStart, reportEnd, analitPlan, codeText, flags, nullptr);
}

ReportResult BuildCounterpartyCard(const TJournalFigures& journal, const JournalRecordsAt& records,
                                   TDateTime reportStart, TDateTime reportEnd, const QStringList& analitPlan,
                                   const QString& codeText, SideFlags flags, ListingRows* rows) {
    return counterpartyCard(report::FiguresJournal{journal, &records}, reportStart, reportEnd, analitPlan, codeText,
                            flags, rows);
}

} // namespace tarvel
