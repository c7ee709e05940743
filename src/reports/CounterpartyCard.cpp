#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/JournalList.h"
#include "reference/ReferenceLists.h"

namespace tarvel {

namespace report {

// "На начало" (row 1, reserved before the walk), "Обороты" and "На конец" of the card, which the
// correspondence report shares.
void finishCardRows(TextTable& table, Real48 opening, Real48 debitTurnover, Real48 creditTurnover) {
    QStringList& first = table.rows.first();
    first[0] = QStringLiteral("На начало");
    writeBalance(first, opening);
    QStringList& turnover = table.appendRow();
    turnover[0] = QStringLiteral("Обороты");
    turnover[4] = money(debitTurnover);
    turnover[5] = money(creditTurnover);
    QStringList& closing = table.appendRow();
    closing[0] = QStringLiteral("На конец");
    writeBalance(closing, opening + debitTurnover - creditTurnover);
}

} // namespace report

ReportResult BuildCounterpartyCard(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& analitPlan, const QString& codeText, SideFlags flags) {
    using namespace report;
    const int code = ReadReportNumber(codeText.trimmed());
    const QString number = QString::number(code);
    ReportResult result;
    result.title = QStringLiteral("Тарвел+ карточка контрагента ") + codeText;
    result.caption = QStringLiteral("Обороты по контрагенту ") + number + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(analitPlan, number));

    TextTable& table = result.table;
    startListing(table);
    table.appendRow();

    Real48 opening, running, debitTurnover, creditTurnover;
    for (const TJournalRecord* r : journal) {
        const bool onDebit = r->AnalitDebet == code;
        const bool onCredit = r->AnalitCredit == code;
        if ((!onDebit && !onCredit) || r->IfDel != 0)
            continue;
        const double date = r->Data;
        if (date < reportStart) {
            const Real48 sum = r->sum();
            if (onDebit)
                opening = opening + sum;
            if (onCredit)
                opening = opening - sum;
        } else if (date <= reportEnd) {
            const bool debit = onDebit && flags.debit;
            const bool credit = onCredit && flags.credit;
            if (!debit && !credit)
                continue;
            const Real48 sum = r->sum();
            QStringList& row = table.appendRow();
            fillPostingColumns(row, *r);
            if (debit) {
                running = running + sum;
                debitTurnover = debitTurnover + sum;
                row[4] = money(sum);
            }
            if (credit) {
                running = running - sum;
                creditTurnover = creditTurnover + sum;
                row[5] = money(sum);
            }
            row[6] = money(opening + running);
        }
    }
    finishCardRows(table, opening, debitTurnover, creditTurnover);
    return result;
}

} // namespace tarvel
