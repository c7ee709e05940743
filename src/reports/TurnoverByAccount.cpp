/*
 * Builds the turnover table of one account, broken down by corresponding account. A single pass
 * over the journal adds each posting that counts to its row and to the totals, as opening balance
 * or as period turnover depending on its date. Only then are the rows sorted and turned into text,
 * with the totals line last. Both public overloads run the same template, so the two kinds of
 * journal follow the same rules.
 */
#include "ReportTables.h"

#include "ReportListing.h"
#include "ledger/fast/JournalWalk.h"

#include "ledger/JournalList.h"
#include "ledger/ReferenceLists.h"

#include <algorithm>
#include <vector>

namespace tarvel {

namespace {

// Opening is signed, debit plus and credit minus, while the two turnovers are kept apart; the
// closing balance is worked out when the row is written.
struct TurnoverRow {
    int CorrAccount = 0;
    Real48 Opening, DebitTurnover, CreditTurnover;
};

template <class Journal>
ReportResult turnoverByAccount(const Journal& journal, TDateTime reportStart, TDateTime reportEnd,
                               const QStringList& planCount, int account, SideFlags flags) {
    using namespace report;
    const QString number = QString::number(account);
    ReportResult result;
    result.title = QStringLiteral("Тарвел + обороты по счету ") + number;
    result.caption = QStringLiteral("Обороты по счету ") + number + SideSuffix(flags);
    result.comment = quoted(CaptionDescription(planCount, number));

    // One row per corresponding account: the other side of the posting, or the account itself for a
    // posting that names it on both sides, which nets to nothing before the period and in the period
    // turns over each side its flag allows. Matching a posting to the first row that holds either of
    // its accounts would put later postings into that row, on the wrong side, and leave the totals
    // apart from the rows.
    std::vector<TurnoverRow> rows;
    // Maps an account number to its place in rows, -1 until its first posting. Numbers index it
    // directly, so they must lie in 0 to 65535.
    std::vector<int> rowOf(65536, -1);
    Real48 totalOpening, totalDebit, totalCredit;

    walkJournal(journal, [&](double date, const auto& r, auto) {
        const bool onDebit = r.Debet == account;
        const bool onCredit = r.Credit == account;
        if ((!onDebit && !onCredit) || r.IfDel != 0)
            return;
        const bool opening = date < reportStart;
        // The flags choose sides only within the period; the opening balance takes both, or it
        // would not be a balance.
        const bool debit = onDebit && (opening || flags.debit);
        const bool credit = onCredit && (opening || flags.credit);
        // A posting dated exactly reportEnd still counts. One after it, or on a side switched off,
        // has to leave before a row is made for it, or the table would show an empty row.
        if (!opening && (!(date <= reportEnd) || (!debit && !credit)))
            return;
        if (r.isCarryForward())
            return;
        const Real48 sum = r.sum();
        const int corr = onDebit ? r.Credit : r.Debet;
        // This refers into rowOf, whose size is fixed, so it stays valid when push_back makes rows
        // reallocate; a reference to the row itself can be taken only after that.
        int& index = rowOf[size_t(corr)];
        if (index < 0) {
            index = int(rows.size());
            rows.push_back(TurnoverRow{corr, {}, {}, {}});
        }
        TurnoverRow& row = rows[size_t(index)];
        if (opening) {
            if (debit) {
                row.Opening = row.Opening + sum;
                totalOpening = totalOpening + sum;
            }
            if (credit) {
                row.Opening = row.Opening - sum;
                totalOpening = totalOpening - sum;
            }
        } else {
            if (debit) {
                row.DebitTurnover = row.DebitTurnover + sum;
                totalDebit = totalDebit + sum;
            }
            if (credit) {
                row.CreditTurnover = row.CreditTurnover + sum;
                totalCredit = totalCredit + sum;
            }
        }
    });

    // Sorting makes the indices in rowOf stale, so it has to wait until the walk is over.
    std::sort(rows.begin(), rows.end(),
              [](const TurnoverRow& a, const TurnoverRow& b) { return a.CorrAccount < b.CorrAccount; });

    TextTable& table = result.table;
    table.header = QStringList{QStringLiteral("В корреспонденции счета"), QStringLiteral("На начало ДТ(+)/КТ(-)"),
                               QStringLiteral("Обороты дебетовые"), QStringLiteral("Обороты кредитовые"),
                               QStringLiteral("На конец ДТ(+)/КТ(-)")};
    table.amountColumns = {1, 2, 3, 4};
    table.rows.reserve(qsizetype(rows.size()) + 1);
    for (const TurnoverRow& row : rows) {
        QStringList& cells = table.appendRow();
        cells[0] = QString::number(row.CorrAccount);
        cells[1] = money(row.Opening);
        cells[2] = money(row.DebitTurnover);
        cells[3] = money(row.CreditTurnover);
        // Opening 100, debit 50 and credit 30 close at 120; a negative result is a credit balance.
        cells[4] = money(row.Opening + row.DebitTurnover - row.CreditTurnover);
    }
    // Appended even when no posting matched; the table then consists of this line alone.
    QStringList& total = table.appendRow();
    total[0] = QStringLiteral("ИТОГО");
    total[1] = money(totalOpening);
    total[2] = money(totalDebit);
    total[3] = money(totalCredit);
    total[4] = money(totalOpening + totalDebit - totalCredit);
    return result;
}

} // namespace

ReportResult BuildTurnoverByAccount(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                    const QStringList& planCount, int account, SideFlags flags) {
    return turnoverByAccount(journal, reportStart, reportEnd, planCount, account, flags);
}

ReportResult BuildTurnoverByAccount(const TJournalFigures& journal, TDateTime reportStart, TDateTime reportEnd,
                                    const QStringList& planCount, int account, SideFlags flags) {
    return turnoverByAccount(report::FiguresJournal{journal}, reportStart, reportEnd, planCount, account, flags);
}

} // namespace tarvel
