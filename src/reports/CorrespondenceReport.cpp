/*
 * Builds the report of postings that join a source with a destination, each an account or a
 * counterparty depending on the mode. The template reads both numbers, composes the headings, then
 * has buildListing walk the journal with correspondenceEntry deciding for each posting whether it
 * belongs, is listed, counts and is shown. The switch turns the run-time mode into a template
 * argument once, before the walk. Both public overloads end in the same template and differ in the
 * journal they supply and in whether rows are passed.
 */
#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/ReferenceLists.h"

namespace tarvel {

namespace {

// Sides are taken against src, in mode 3 against the account dst; whether a posting of the period is
// listed always asks src's fields and the flags. Mode 1 turns over both sides of a listed posting
// whatever the flags, and in every mode the amount columns show each side the posting stands on.
// One instance per mode, so that the walk does not ask for the mode at every record.
template <int Mode, class Posting>
report::ListingEntry correspondenceEntry(const Posting& r, int src, int dst, SideFlags flags) {
    // Mode 1 is account with account, 2 account with counterparty, 3 counterparty with account, 4
    // counterparty with counterparty. The same table is repeated in correspondenceReport for the
    // headings, so the two must be changed together.
    constexpr bool srcIsAccount = Mode == 1 || Mode == 2;
    constexpr bool dstIsAccount = Mode == 1 || Mode == 3;
    const bool srcDebit = srcIsAccount ? r.Debet == src : r.AnalitDebet == src;
    const bool srcCredit = srcIsAccount ? r.Credit == src : r.AnalitCredit == src;
    const bool dstHere =
        dstIsAccount ? (r.Debet == dst || r.Credit == dst) : (r.AnalitDebet == dst || r.AnalitCredit == dst);
    if (!(srcDebit || srcCredit) || !dstHere)
        return {};
    report::ListingEntry e;
    e.onDebit = Mode == 3 ? r.Debet == dst : srcDebit;
    e.onCredit = Mode == 3 ? r.Credit == dst : srcCredit;
    // In mode 3 with src 7, dst 60 and only the credit flag set, take a posting with Debet 60 and
    // AnalitCredit 7. It is listed through srcCredit, and its debit amount is shown because dst
    // stands on the debit, but countDebit stays false for want of the debit flag.
    e.listed = (srcDebit && flags.debit) || (srcCredit && flags.credit);
    e.countDebit = e.onDebit && (Mode == 1 || flags.debit);
    e.countCredit = e.onCredit && (Mode == 1 || flags.credit);
    e.showDebit = e.onDebit;
    e.showCredit = e.onCredit;
    return e;
}

template <class Journal>
ReportResult correspondenceReport(const Journal& journal, TDateTime reportStart, TDateTime reportEnd,
                                  const QStringList& planCount, const QStringList& analitPlan, int mode,
                                  const QString& sourceText, const QString& destText, SideFlags flags,
                                  ListingRows* rows) {
    using namespace report;
    // Both texts are read before anything is built, so one that cannot be read ends the call with
    // rows untouched.
    const int src = ReadReportNumber(sourceText);
    const int dst = ReadReportNumber(destText);
    const bool sourceIsAccount = mode == 1 || mode == 2;
    const bool destIsAccount = mode == 1 || mode == 3;

    ReportResult result;
    result.title = QStringLiteral("Тарвел+ обороты в корреспонденции счетов");
    result.caption =
        (sourceIsAccount ? QStringLiteral("Обороты по счету ") : QStringLiteral("Обороты по контрагенту ")) +
        sourceText + SideSuffix(flags);
    // The description is looked up by the text as typed, in the chart for an account and in the
    // counterparty list otherwise; mode 2 thus uses the chart here and the counterparty list for
    // commentDest.
    result.comment = quoted(CaptionDescription(sourceIsAccount ? planCount : analitPlan, sourceText));
    result.corrDest = (destIsAccount ? QStringLiteral("в корреспонденции счета ")
                                     : QStringLiteral("в корреспонденции контрагента ")) +
                      destText;
    result.commentDest = quoted(CaptionDescription(destIsAccount ? planCount : analitPlan, destText));

    // Generic because each case hands over a lambda of its own type, which gives buildListing a
    // separate instance for each mode.
    const auto build = [&](auto entryOf) {
        buildListing(result, journal, reportStart, reportEnd, ListingBalance::OpeningPlusChange, entryOf, rows);
    };
    switch (mode) {
    case 1:
        build([=](const auto& r) { return correspondenceEntry<1>(r, src, dst, flags); });
        break;
    case 2:
        build([=](const auto& r) { return correspondenceEntry<2>(r, src, dst, flags); });
        break;
    case 3:
        build([=](const auto& r) { return correspondenceEntry<3>(r, src, dst, flags); });
        break;
    case 4:
        build([=](const auto& r) { return correspondenceEntry<4>(r, src, dst, flags); });
        break;
    default:
        // With any other mode no posting matches, yet the report still gets its headings, which
        // then name both sides as counterparties.
        build([](const auto&) { return report::ListingEntry{}; });
        break;
    }
    return result;
}

} // namespace

ReportResult BuildCorrespondenceReport(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount, const QStringList& analitPlan, int mode,
                                       const QString& sourceText, const QString& destText, SideFlags flags) {
    return correspondenceReport(journal, reportStart, reportEnd, planCount, analitPlan, mode, sourceText, destText,
                                flags, nullptr);
}

ReportResult BuildCorrespondenceReport(const TJournalFigures& journal, const JournalRecordsAt& records,
                                       TDateTime reportStart, TDateTime reportEnd, const QStringList& planCount,
                                       const QStringList& analitPlan, int mode, const QString& sourceText,
                                       const QString& destText, SideFlags flags, ListingRows* rows) {
    return correspondenceReport(report::FiguresJournal{journal, &records}, reportStart, reportEnd, planCount,
                                analitPlan, mode, sourceText, destText, flags, rows);
}

} // namespace tarvel
