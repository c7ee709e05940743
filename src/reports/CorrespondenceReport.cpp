#include "ReportTables.h"

#include "ReportListing.h"

#include "reference/ReferenceLists.h"

namespace tarvel {

ReportResult BuildCorrespondenceReport(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount, const QStringList& analitPlan, int mode,
                                       const QString& sourceText, const QString& destText, SideFlags flags) {
    using namespace report;
    const int src = ReadReportNumber(sourceText);
    const int dst = ReadReportNumber(destText);
    const bool sourceIsAccount = mode == 1 || mode == 2;
    const bool destIsAccount = mode == 1 || mode == 3;

    ReportResult result;
    result.title = QStringLiteral("Тарвел+ обороты в корреспонденции счетов");
    result.caption =
        (sourceIsAccount ? QStringLiteral("Обороты по счету ") : QStringLiteral("Обороты по контрагенту ")) +
        sourceText + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(sourceIsAccount ? planCount : analitPlan, sourceText));
    result.corrDest = (destIsAccount ? QStringLiteral("в корреспонденции счета ")
                                     : QStringLiteral("в корреспонденции контрагента ")) +
                      destText;
    result.commentDest = quoted(CaptionDescription(destIsAccount ? planCount : analitPlan, destText));

    // Sides are taken against src, in mode 3 against the account dst; whether a posting of the period
    // is listed always asks src's fields and the flags. Mode 1 turns over both sides of a listed posting
    // whatever the flags, and in every mode the amount columns show each side the posting stands on.
    const auto entryOf = [&](const TJournalRecord& r) {
        ListingEntry e;
        bool selected = false;
        bool srcDebit = false;
        bool srcCredit = false;
        switch (mode) {
        case 1:
        case 2:
            srcDebit = r.Debet == src;
            srcCredit = r.Credit == src;
            e.onDebit = srcDebit;
            e.onCredit = srcCredit;
            selected =
                mode == 1 ? (r.Debet == dst || r.Credit == dst) : (r.AnalitDebet == dst || r.AnalitCredit == dst);
            break;
        case 3:
            srcDebit = r.AnalitDebet == src;
            srcCredit = r.AnalitCredit == src;
            e.onDebit = r.Debet == dst;
            e.onCredit = r.Credit == dst;
            selected = srcDebit || srcCredit;
            break;
        case 4:
            srcDebit = r.AnalitDebet == src;
            srcCredit = r.AnalitCredit == src;
            e.onDebit = srcDebit;
            e.onCredit = srcCredit;
            selected = r.AnalitDebet == dst || r.AnalitCredit == dst;
            break;
        default:
            break;
        }
        if (!selected)
            return ListingEntry{};
        e.listed = (srcDebit && flags.debit) || (srcCredit && flags.credit);
        e.countDebit = e.onDebit && (mode == 1 || flags.debit);
        e.countCredit = e.onCredit && (mode == 1 || flags.credit);
        e.showDebit = e.onDebit;
        e.showCredit = e.onCredit;
        return e;
    };
    buildListing(result.table, journal, reportStart, reportEnd, ListingBalance::OpeningPlusChange, entryOf);
    return result;
}

} // namespace tarvel
