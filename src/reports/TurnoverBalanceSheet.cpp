#include "ReportTables.h"

#include "ReportListing.h"
#include "ledger/fast/JournalWalk.h"

#include "ledger/JournalList.h"
#include "ledger/ReferenceLists.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/Real48Sum.h"

#include <cstddef>
#include <cstring>
#include <exception>
#include <vector>

namespace tarvel {

namespace {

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

// The chart's rows and the sums their accounts collect. Chart lines with the same number share one
// slot, since each of their rows collects the same postings in the same order; a number no record can
// carry gets a slot whose sums stay zero.
// A slot's four sums (debit and credit, before the period and in it) are four chains of additions that
// never meet, so each kind has an array of its own, far enough from the next that threads summing
// different kinds never write into one cache line.
struct SheetSums {
    static constexpr int kAccounts = 65536; // a record's account fields are 16-bit
    enum Kind { OpeningDebit, OpeningCredit, DebitTurnover, CreditTurnover, kKinds };
    std::vector<int> accounts; // each chart line's number
    std::vector<int> rowSlot;  // each chart line's slot
    std::vector<int> slotOf;   // account number -> slot, or -1
    size_t stride = 0;         // from one kind's array to the next
    std::vector<Real48Sum> sums;
    // Of the debit side of a slot and, a stride on, of its credit side: whether what last changed it was
    // a posting of the period (the closing balance is then turnover + opening, else the opening one).
    std::vector<quint8> lastInPeriod;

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
        stride = size_t(slotCount) + 64; // 64 elements apart: a cache line at least
        sums.resize(kKinds * stride);
        lastInPeriod.resize(2 * stride);
    }

    Real48Sum* kind(Kind k) { return sums.data() + size_t(k) * stride; }
    Real48 sum(Kind k, int slot) const { return sums[size_t(k) * stride + size_t(slot)].value(); }
    Real48 closing(Kind opening, Kind turnover, int side, int slot) const {
        return lastInPeriod[size_t(side) * stride + size_t(slot)] ? sum(turnover, slot) + sum(opening, slot)
                                                                  : sum(opening, slot);
    }

    // Every live posting of the reporting period or before it, in the list's order.
    void add(const TJournalList& list, TDateTime reportStart, TDateTime reportEnd) {
        const int* slot = slotOf.data();
        forEachRecord(list, [&](const TJournalRecord& r) {
            if (r.IfDel != 0)
                return;
            const bool opening = r.Data < reportStart;
            if (!opening && !(r.Data <= reportEnd))
                return;
            const int d = slot[r.Debet];
            const int c = slot[r.Credit];
            if (d < 0 && c < 0)
                return;
            const Real48Sum::Term amount(r.sum());
            if (d >= 0) {
                kind(opening ? OpeningDebit : DebitTurnover)[d].add(amount);
                lastInPeriod[size_t(d)] = !opening;
            }
            if (c >= 0) {
                kind(opening ? OpeningCredit : CreditTurnover)[c].add(amount);
                lastInPeriod[stride + size_t(c)] = !opening;
            }
        });
    }

    // The same from the figures, which stand in date order as the load sorted them: the postings before
    // the period first, then the period's, then the later ones. Each kind of sum is one chain over one of
    // the first two stretches, so the four are summed at once on threads of their own (two kinds of one
    // stretch on one thread walk it once), each in the postings' order.
    void add(const TJournalFigures& journal, TDateTime reportStart, TDateTime reportEnd) {
        const size_t opened = partitionPoint(journal, 0, [&](double date) { return date < reportStart; });
        const size_t end = partitionPoint(journal, opened, [&](double date) { return date <= reportEnd; });
        // A thread of two takes one side whole.
        static constexpr Kind kTaken[kKinds] = {OpeningDebit, DebitTurnover, OpeningCredit, CreditTurnover};
        std::exception_ptr failed[kKinds];
        const auto sum = [&](size_t first, size_t last) {
            bool taken[kKinds] = {};
            for (size_t i = first; i < last; ++i)
                taken[kTaken[i]] = true;
            try {
                sumStretch<false>(journal, 0, opened, taken[OpeningDebit], taken[OpeningCredit]);
                sumStretch<true>(journal, opened, end, taken[DebitTurnover], taken[CreditTurnover]);
            } catch (...) {
                failed[first] = std::current_exception(); // the same OverflowError whichever chain ran over
            }
        };
        const qint64 parts = loadParts(qint64(end));
        if (parts < 2) {
            sum(0, kKinds);
        } else {
            // The caller takes no stretch of its own: the thread made first often waits for the caller's
            // processor, and would wait until the caller's stretch was done.
            forEachStretch(size_t(parts) + 1, parts + 1, [&](size_t part, size_t) {
                if (part > 0)
                    sum(kKinds * (part - 1) / size_t(parts), kKinds * part / size_t(parts));
            });
        }
        for (const std::exception_ptr& e : failed)
            if (e)
                std::rethrow_exception(e);
    }

private:
    template <class Before>
    static size_t partitionPoint(const TJournalFigures& journal, size_t first, const Before& before) {
        size_t end = size_t(journal.count());
        while (first < end) {
            const size_t middle = first + (end - first) / 2;
            if (before(journal.date(int(middle))))
                first = middle + 1;
            else
                end = middle;
        }
        return first;
    }

    template <bool Period>
    void sumStretch(const TJournalFigures& journal, size_t first, size_t end, bool debit, bool credit) {
        Real48Sum* debits = kind(Period ? DebitTurnover : OpeningDebit);
        Real48Sum* credits = kind(Period ? CreditTurnover : OpeningCredit);
        quint8* debitLast = lastInPeriod.data();
        quint8* creditLast = lastInPeriod.data() + stride;
        const auto sides = [&]<bool Debit, bool Credit>() {
            sumSides<Period, Debit, Credit>(journal, first, end, slotOf.data(), debits, credits, debitLast, creditLast);
        };
        if (debit && credit)
            sides.template operator()<true, true>();
        else if (debit)
            sides.template operator()<true, false>();
        else if (credit)
            sides.template operator()<false, true>();
    }

    // The postings [first, end) into the sums of the sides asked for. Before the period nothing needs
    // marking: the period's postings come after every earlier one. A function of its own, each loop has
    // the registers to itself.
    template <bool Period, bool Debit, bool Credit>
    [[gnu::noinline]] static void sumSides(const TJournalFigures& journal, size_t first, size_t end, const int* slot,
                                           Real48Sum* debits, Real48Sum* credits, quint8* debitLast,
                                           quint8* creditLast) {
        journal.forEach(first, end, [=](double, const TPostingFigures& r, int) {
            if (r.IfDel != 0)
                return;
            const int d = Debit ? slot[r.Debet] : -1;
            const int c = Credit ? slot[r.Credit] : -1;
            if (d < 0 && c < 0)
                return;
            std::uint64_t word; // the amount, the mark and the flags
            std::memcpy(&word, reinterpret_cast<const char*>(&r) + offsetof(TPostingFigures, SumBytes), 8);
            const Real48Sum::Term amount = Real48Sum::Term::ofLowBytes(word);
            if (Debit && d >= 0) {
                debits[d].add(amount);
                if (Period)
                    debitLast[d] = 1;
            }
            if (Credit && c >= 0) {
                credits[c].add(amount);
                if (Period)
                    creditLast[c] = 1;
            }
        });
    }
};

ReportResult sheetOf(const SheetSums& sheet) {
    const std::vector<int>& accounts = sheet.accounts;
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
        const int slot = rowSlot[i];
        const Real48 debitTurnover = sheet.sum(SheetSums::DebitTurnover, slot);
        const Real48 creditTurnover = sheet.sum(SheetSums::CreditTurnover, slot);
        QStringList& row = table.appendRow();
        row[0] = QString::number(accounts[i]);
        writeSheetBalance(row, 1, sheet.sum(SheetSums::OpeningDebit, slot) - sheet.sum(SheetSums::OpeningCredit, slot),
                          openingDebitTotal, openingCreditTotal);
        row[3] = report::money(debitTurnover);
        debitTurnoverTotal = debitTurnoverTotal + debitTurnover;
        row[4] = report::money(creditTurnover);
        creditTurnoverTotal = creditTurnoverTotal + creditTurnover;
        writeSheetBalance(row, 5,
                          sheet.closing(SheetSums::OpeningDebit, SheetSums::DebitTurnover, 0, slot) -
                              sheet.closing(SheetSums::OpeningCredit, SheetSums::CreditTurnover, 1, slot),
                          closingDebitTotal, closingCreditTotal);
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
