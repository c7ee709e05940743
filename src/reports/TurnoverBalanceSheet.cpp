#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/JournalList.h"
#include "reference/ReferenceLists.h"

#include <vector>

namespace tarvel {

namespace {

// The figures of one account number. Chart lines with the same number share one, since each of their
// rows collects the same postings in the same order.
struct AccountSums {
    Real48 openingDebit, openingCredit, debitTurnover, creditTurnover;
    // What last changed a side: the closing amount is the opening one after an earlier posting and
    // turnover + opening after a posting of the period.
    enum Last : quint8 { None, Opening, Period };
    Last lastDebit = None, lastCredit = None;

    Real48 closingDebit() const { return lastDebit == Period ? debitTurnover + openingDebit : openingDebit; }
    Real48 closingCredit() const { return lastCredit == Period ? creditTurnover + openingCredit : openingCredit; }
};

int chartLineAccount(const QString& line) { return report::toInt32(LineCode(line)); }

const QString kZero = QStringLiteral("0,00"); // literal, whatever the locale's separators

// Writes a balance into its debit or credit column and adds it to the matching total.
void writeSheetBalance(QStringList& row, int debitColumn, Real48 balance, Real48& debitTotal, Real48& creditTotal) {
    if (report::positive(balance)) {
        row[debitColumn] = report::money(balance);
        row[debitColumn + 1] = kZero;
        debitTotal = debitTotal + balance;
    } else if (report::negative(balance)) {
        row[debitColumn] = kZero;
        row[debitColumn + 1] = report::money(-balance);
        creditTotal = creditTotal + balance;
    } else {
        row[debitColumn] = kZero;
        row[debitColumn + 1] = kZero;
    }
}

} // namespace

ReportResult BuildTurnoverBalanceSheet(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount) {
    constexpr int kAccounts = 65536; // a record's account fields are 16-bit
    std::vector<int> accounts;
    accounts.reserve(size_t(planCount.size()));
    for (const QString& line : planCount)
        accounts.push_back(chartLineAccount(line));

    // Account number -> its sums; numbers no record can carry get sums that stay zero.
    std::vector<int> slotOf(kAccounts, -1);
    std::vector<int> rowSlot(accounts.size());
    int slotCount = 0;
    int outside = -1;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const int a = accounts[i];
        if (a < 0 || a >= kAccounts) {
            if (outside < 0)
                outside = slotCount++;
            rowSlot[i] = outside;
        } else {
            if (slotOf[size_t(a)] < 0)
                slotOf[size_t(a)] = slotCount++;
            rowSlot[i] = slotOf[size_t(a)];
        }
    }
    std::vector<AccountSums> sums(static_cast<size_t>(slotCount));

    const int* slot = slotOf.data();
    AccountSums* s = sums.data();
    for (const TJournalRecord* r : journal) {
        if (r->IfDel != 0)
            continue;
        const double date = r->Data;
        const bool opening = date < reportStart;
        if (!opening && !(date <= reportEnd))
            continue;
        const int d = slot[r->Debet];
        const int c = slot[r->Credit];
        if (d < 0 && c < 0)
            continue;
        const Real48 sum = r->sum();
        if (opening) {
            if (d >= 0) {
                s[d].openingDebit = s[d].openingDebit + sum;
                s[d].lastDebit = AccountSums::Opening;
            }
            if (c >= 0) {
                s[c].openingCredit = s[c].openingCredit + sum;
                s[c].lastCredit = AccountSums::Opening;
            }
        } else {
            if (d >= 0) {
                s[d].debitTurnover = s[d].debitTurnover + sum;
                s[d].lastDebit = AccountSums::Period;
            }
            if (c >= 0) {
                s[c].creditTurnover = s[c].creditTurnover + sum;
                s[c].lastCredit = AccountSums::Period;
            }
        }
    }

    ReportResult result;
    result.title = QStringLiteral("Тарвел+ оборотно - сальдовая ведомость");
    result.caption = QStringLiteral("Оборотно - сальдовая ведомость");
    result.groupHeader = QStringList{QStringLiteral("Счет"), QStringLiteral("Начальное сальдо"),
                                     QStringLiteral("Обороты за период"), QStringLiteral("Конечное сальдо")};
    TextTable& table = result.table;
    table.header = QStringList{QString(),           QStringLiteral("Дебет"), QStringLiteral("Кредит"),
                               QStringLiteral("Дебет"), QStringLiteral("Кредит"), QStringLiteral("Дебет"),
                               QStringLiteral("Кредит")};
    table.rows.reserve(qsizetype(accounts.size()) + 1);

    Real48 openingDebitTotal, openingCreditTotal, debitTurnoverTotal, creditTurnoverTotal, closingDebitTotal,
        closingCreditTotal;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const AccountSums& a = sums[size_t(rowSlot[i])];
        QStringList& row = table.appendRow();
        row[0] = QString::number(accounts[i]);
        writeSheetBalance(row, 1, a.openingDebit - a.openingCredit, openingDebitTotal, openingCreditTotal);
        row[3] = report::money(a.debitTurnover);
        debitTurnoverTotal = debitTurnoverTotal + a.debitTurnover;
        row[4] = report::money(a.creditTurnover);
        creditTurnoverTotal = creditTurnoverTotal + a.creditTurnover;
        writeSheetBalance(row, 5, a.closingDebit() - a.closingCredit(), closingDebitTotal, closingCreditTotal);
    }
    QStringList& total = table.appendRow();
    total[0] = QStringLiteral("Всего");
    total[1] = report::money(openingDebitTotal);
    total[2] = report::money(-openingCreditTotal);
    total[3] = report::money(debitTurnoverTotal);
    total[4] = report::money(creditTurnoverTotal);
    total[5] = report::money(closingDebitTotal);
    total[6] = report::money(-closingCreditTotal);
    return result;
}

} // namespace tarvel
