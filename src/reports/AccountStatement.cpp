#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/JournalList.h"
#include "reference/ReferenceLists.h"

namespace tarvel {

ReportResult BuildAccountStatement(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                   const QStringList& planCount, int account, SideFlags flags) {
    using namespace report;
    const QString number = QString::number(account);
    ReportResult result;
    result.title = QStringLiteral("Тарвел + ведомость операций по счету ") + number;
    result.caption = QStringLiteral("Ведомость операций по счету ") + number + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(planCount, number));

    TextTable& table = result.table;
    startListing(table);
    table.appendRow()[0] = QStringLiteral("На начало");

    Real48 opening, balance, debitTurnover, creditTurnover;
    for (const TJournalRecord* r : journal) {
        const bool onDebit = r->Debet == account;
        const bool onCredit = r->Credit == account;
        if ((!onDebit && !onCredit) || r->IfDel != 0)
            continue;
        const double date = r->Data;
        if (date < reportStart) {
            const Real48 sum = r->sum();
            if (onDebit)
                opening = opening + sum;
            if (onCredit)
                opening = opening - sum;
            balance = opening;
        } else if (date <= reportEnd) {
            const bool debit = onDebit && flags.debit;
            const bool credit = onCredit && flags.credit;
            if (!debit && !credit)
                continue;
            const Real48 sum = r->sum();
            QStringList& row = table.appendRow();
            fillPostingColumns(row, *r);
            if (debit) {
                row[4] = money(sum);
                balance = balance + sum;
                debitTurnover = debitTurnover + sum;
            }
            if (credit) {
                row[5] = money(sum);
                balance = balance - sum;
                creditTurnover = creditTurnover + sum;
            }
            row[6] = money(balance);
        }
    }

    writeBalance(table.rows.first(), opening);
    QStringList& turnover = table.appendRow();
    turnover[0] = QStringLiteral("Обороты");
    turnover[4] = money(debitTurnover);
    turnover[5] = money(creditTurnover);
    QStringList& closing = table.appendRow();
    closing[0] = QStringLiteral("На конец");
    writeBalance(closing, opening + (debitTurnover - creditTurnover));
    return result;
}

} // namespace tarvel
