#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/ReferenceLists.h"

namespace tarvel {

namespace {

template <class Journal>
ReportResult counterpartyCard(const Journal& journal, TDateTime reportStart, TDateTime reportEnd,
                              const QStringList& analitPlan, const QString& codeText, SideFlags flags) {
    using namespace report;
    const int code = ReadReportNumber(codeText.trimmed());
    const QString number = QString::number(code);
    ReportResult result;
    result.title = QStringLiteral("Тарвел+ карточка контрагента ") + codeText;
    result.caption = QStringLiteral("Обороты по контрагенту ") + number + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(analitPlan, number));
    buildListing(result.table, journal, reportStart, reportEnd, ListingBalance::OpeningPlusChange,
                 [&](const auto& r) { return flaggedEntry(r.AnalitDebet == code, r.AnalitCredit == code, flags); });
    return result;
}

} // namespace

ReportResult BuildCounterpartyCard(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& analitPlan, const QString& codeText, SideFlags flags) {
    return counterpartyCard(journal, reportStart, reportEnd, analitPlan, codeText, flags);
}

ReportResult BuildCounterpartyCard(const TJournalFigures& journal, const JournalRecordsAt& records,
                                   TDateTime reportStart, TDateTime reportEnd, const QStringList& analitPlan,
                                   const QString& codeText, SideFlags flags) {
    return counterpartyCard(report::FiguresJournal{journal, &records}, reportStart, reportEnd, analitPlan, codeText,
                            flags);
}

} // namespace tarvel
