#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/JournalList.h"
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
    result.caption = (sourceIsAccount ? QStringLiteral("Обороты по счету ") : QStringLiteral("Обороты по контрагенту ")) +
                     sourceText + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(sourceIsAccount ? planCount : analitPlan, sourceText));
    result.corrDest = (destIsAccount ? QStringLiteral("в корреспонденции счета ")
                                     : QStringLiteral("в корреспонденции контрагента ")) +
                      destText;
    result.commentDest = quoted(CaptionDescription(destIsAccount ? planCount : analitPlan, destText));

    TextTable& table = result.table;
    startListing(table);
    table.appendRow();

    // In mode 1 both sides of a listed posting turn over whatever the flags; otherwise a side only with
    // its flag on.
    const bool countDebit = mode == 1 || flags.debit;
    const bool countCredit = mode == 1 || flags.credit;
    Real48 opening, running, debitTurnover, creditTurnover;
    for (const TJournalRecord* r : journal) {
        if (r->IfDel != 0)
            continue;
        bool selected = false;
        bool listed = false;
        bool onDebit = false;
        bool onCredit = false;
        switch (mode) {
        case 1:
        case 2: {
            const bool srcDebit = r->Debet == src;
            const bool srcCredit = r->Credit == src;
            const bool dstHere = mode == 1 ? (r->Debet == dst || r->Credit == dst)
                                           : (r->AnalitDebet == dst || r->AnalitCredit == dst);
            selected = (srcDebit || srcCredit) && dstHere;
            listed = (srcDebit && flags.debit) || (srcCredit && flags.credit);
            onDebit = srcDebit;
            onCredit = srcCredit;
            break;
        }
        case 3: {
            const bool srcDebit = r->AnalitDebet == src;
            const bool srcCredit = r->AnalitCredit == src;
            onDebit = r->Debet == dst;
            onCredit = r->Credit == dst;
            selected = (onDebit || onCredit) && (srcDebit || srcCredit);
            listed = (srcDebit && flags.debit) || (srcCredit && flags.credit);
            break;
        }
        case 4: {
            onDebit = r->AnalitDebet == src;
            onCredit = r->AnalitCredit == src;
            selected = (onDebit || onCredit) && (r->AnalitDebet == dst || r->AnalitCredit == dst);
            listed = (onDebit && flags.debit) || (onCredit && flags.credit);
            break;
        }
        default:
            break;
        }
        if (!selected)
            continue;
        const double date = r->Data;
        if (date < reportStart) {
            const Real48 sum = r->sum();
            if (onDebit)
                opening = opening + sum;
            if (onCredit)
                opening = opening - sum;
        } else if (date <= reportEnd && listed) {
            const Real48 sum = r->sum();
            if (onDebit && countDebit) {
                running = running + sum;
                debitTurnover = debitTurnover + sum;
            }
            if (onCredit && countCredit) {
                running = running - sum;
                creditTurnover = creditTurnover + sum;
            }
            QStringList& row = table.appendRow();
            fillPostingColumns(row, *r);
            if (onDebit)
                row[4] = money(sum);
            if (onCredit)
                row[5] = money(sum);
            row[6] = money(opening + running);
        }
    }
    finishCardRows(table, opening, debitTurnover, creditTurnover);
    return result;
}

} // namespace tarvel
