#include "ReportTables.h"

#include "ReportListing.h"
#include "ledger/fast/JournalWalk.h"

#include "ledger/JournalList.h"
#include "ledger/ReferenceLists.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/Real48Sum.h"

#include <vector>

namespace tarvel {

namespace {

// The figures of one account number. Chart lines with the same number share one, since each of their
// rows collects the same postings in the same order.
struct AccountSums {
    Real48Sum openingDebitSum, openingCreditSum, debitTurnoverSum, creditTurnoverSum;
    // What last changed a side: the closing amount is the opening one after an earlier posting and
    // turnover + opening after a posting of the period.
    enum Last : quint8 { None, Opening, Period };
    Last lastDebit = None, lastCredit = None;

    Real48 openingDebit() const { return openingDebitSum.value(); }
    Real48 openingCredit() const { return openingCreditSum.value(); }
    Real48 debitTurnover() const { return debitTurnoverSum.value(); }
    Real48 creditTurnover() const { return creditTurnoverSum.value(); }
    Real48 closingDebit() const { return lastDebit == Period ? debitTurnover() + openingDebit() : openingDebit(); }
    Real48 closingCredit() const { return lastCredit == Period ? creditTurnover() + openingCredit() : openingCredit(); }
};

int chartLineAccount(const QString& line) {
    return report::toInt32(LineCode(line));
}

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

// The postings in their order, each with its date.
template <class Visit> void forEachPosting(const TJournalList& list, Visit&& visit) {
    forEachRecord(list, [&](const TJournalRecord& r) { visit(r.Data, r); });
}

template <class Visit> void forEachPosting(const TJournalFigures& figures, Visit&& visit) {
    figures.forEach([&](double date, const TPostingFigures& f, int) { visit(date, f); });
}

// The chart's rows and the sums their accounts collect. Chart lines with the same number share one
// slot; a number no record can carry gets a slot whose sums stay zero.
struct SheetSums {
    static constexpr int kAccounts = 65536; // a record's account fields are 16-bit
    std::vector<int> accounts;              // each chart line's number
    std::vector<int> rowSlot;               // each chart line's slot
    std::vector<int> slotOf;                // account number -> slot, or -1
    std::vector<AccountSums> sums;

    explicit SheetSums(const QStringList& planCount) : slotOf(kAccounts, -1) {
        accounts.reserve(size_t(planCount.size()));
        for (const QString& line : planCount)
            accounts.push_back(chartLineAccount(line));
        rowSlot.resize(accounts.size());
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
        sums.resize(size_t(slotCount));
    }

    // Every live posting of the reporting period or before it, in the order given.
    template <class Postings> void add(const Postings& postings, TDateTime reportStart, TDateTime reportEnd) {
        const int* slot = slotOf.data();
        AccountSums* s = sums.data();
        forEachPosting(postings, [&](double date, const auto& r) {
            if (r.IfDel != 0)
                return;
            const bool opening = date < reportStart;
            if (!opening && !(date <= reportEnd))
                return;
            const int d = slot[r.Debet];
            const int c = slot[r.Credit];
            if (d < 0 && c < 0)
                return;
            const Real48Sum::Term sum(r.sum());
            if (opening) {
                if (d >= 0) {
                    s[d].openingDebitSum.add(sum);
                    s[d].lastDebit = AccountSums::Opening;
                }
                if (c >= 0) {
                    s[c].openingCreditSum.add(sum);
                    s[c].lastCredit = AccountSums::Opening;
                }
            } else {
                if (d >= 0) {
                    s[d].debitTurnoverSum.add(sum);
                    s[d].lastDebit = AccountSums::Period;
                }
                if (c >= 0) {
                    s[c].creditTurnoverSum.add(sum);
                    s[c].lastCredit = AccountSums::Period;
                }
            }
        });
    }
};

ReportResult sheetOf(const SheetSums& sheet) {
    const std::vector<int>& accounts = sheet.accounts;
    const std::vector<AccountSums>& sums = sheet.sums;
    const std::vector<int>& rowSlot = sheet.rowSlot;
    ReportResult result;
    result.title = QStringLiteral("Тарвел+ оборотно - сальдовая ведомость");
    result.caption = QStringLiteral("Оборотно - сальдовая ведомость");
    result.groupHeader = QStringList{QStringLiteral("Счет"), QStringLiteral("Начальное сальдо"),
                                     QStringLiteral("Обороты за период"), QStringLiteral("Конечное сальдо")};
    TextTable& table = result.table;
    table.header = QStringList{QString(),
                               QStringLiteral("Дебет"),
                               QStringLiteral("Кредит"),
                               QStringLiteral("Дебет"),
                               QStringLiteral("Кредит"),
                               QStringLiteral("Дебет"),
                               QStringLiteral("Кредит")};
    table.amountColumns = {1, 2, 3, 4, 5, 6};
    table.rows.reserve(qsizetype(accounts.size()) + 1);

    Real48 openingDebitTotal, openingCreditTotal, debitTurnoverTotal, creditTurnoverTotal, closingDebitTotal,
        closingCreditTotal;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const AccountSums& a = sums[size_t(rowSlot[i])];
        QStringList& row = table.appendRow();
        row[0] = QString::number(accounts[i]);
        writeSheetBalance(row, 1, a.openingDebit() - a.openingCredit(), openingDebitTotal, openingCreditTotal);
        row[3] = report::money(a.debitTurnover());
        debitTurnoverTotal = debitTurnoverTotal + a.debitTurnover();
        row[4] = report::money(a.creditTurnover());
        creditTurnoverTotal = creditTurnoverTotal + a.creditTurnover();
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

} // namespace

ReportResult BuildTurnoverBalanceSheet(const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount) {
    SheetSums sheet(planCount);
    sheet.add(journal, reportStart, reportEnd);
    return sheetOf(sheet);
}

ReportResult BuildTurnoverBalanceSheet(const TJournalFigures& journal, TDateTime reportStart, TDateTime reportEnd,
                                       const QStringList& planCount) {
    SheetSums sheet(planCount);
    sheet.add(journal, reportStart, reportEnd);
    return sheetOf(sheet);
}

} // namespace tarvel
