#pragma once

// Pieces shared by the report computations; not for the windows.
#include "ReportTables.h"
#include "ReportTexts.h"
#include "TextTable.h"
#include "ledger/fast/JournalWalk.h"

#include "ledger/JournalList.h"
#include "ledger/JournalRecord.h"
#include "ledger/Loading.h"
#include "ledger/Real48.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/PartedRead.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <vector>

namespace tarvel::report {

inline bool positive(Real48 value) {
    return value.toDouble() > 0;
}
inline bool negative(Real48 value) {
    return value.toDouble() < 0;
}

// A whole number that fits 32 bits, blanks around it allowed; otherwise ConvertError quoting the text.
int toInt32(const QString& text);

inline QString quoted(const QString& description) {
    return QLatin1Char('"') + description + QLatin1Char('"');
}

// The eleven columns of the statement, the card and the correspondence report; the last one, without
// caption, carries the posting's ID for the drill-down and is hidden.
constexpr int kListingColumns = 11;
constexpr int kIdColumn = 10;
void startListing(TextTable& table);

// Columns 0-3 and 7-10 of a posting row; the amounts and the balance are the report's own.
void fillPostingColumns(QStringList& row, const TJournalRecord& r);

// The signed balance written into columns 4 (debit, positive) or 5 (credit, as its absolute value);
// zero leaves both empty.
void writeBalance(QStringList& row, Real48 balance);

// How one record takes part in the statement, the card or the correspondence report. onDebit and
// onCredit are its sides for the opening balance (neither: not selected at all); in the period it is a
// row when listed, turns over the sides counted and shows its amount in the columns of the sides shown.
struct ListingEntry {
    bool onDebit = false, onCredit = false;
    bool listed = false;
    bool countDebit = false, countCredit = false;
    bool showDebit = false, showCredit = false;
};

// The statement's and the card's rule: a side is listed, counted and shown only with its flag on.
inline ListingEntry flaggedEntry(bool onDebit, bool onCredit, SideFlags flags) {
    const bool debit = onDebit && flags.debit;
    const bool credit = onCredit && flags.credit;
    return {onDebit, onCredit, debit || credit, debit, credit, debit, credit};
}

// The two ways of carrying the balance column, which round differently.
enum class ListingBalance {
    // The statement: one balance, set to the opening by every earlier posting and moved by every
    // listed one; "На конец" is opening + (debit - credit).
    Running,
    // The card and the correspondence report: the period's change kept apart and added to the opening
    // for every row; "На конец" is (opening + debit) - credit.
    OpeningPlusChange,
};

// A listing's sums over the journal's order: the opening, the balance column and the turnovers, each
// addition rounded as it is made, so both journals a listing walks give the same bytes.
struct ListingSums {
    bool running; // ListingBalance::Running
    TDateTime reportStart, reportEnd;
    Real48 opening, balance, debitTurnover, creditTurnover; // balance: running, or the period's change

    // Takes a posting in; true, with its amount, when the period lists it.
    template <class Figures> bool add(double date, const Figures& r, const ListingEntry& e, Real48* listedSum) {
        // IfDel lies in a cache line of its own: read it only for the records that take part.
        if ((!e.onDebit && !e.onCredit) || r.IfDel != 0)
            return false;
        if (date < reportStart) {
            const Real48 sum = r.sum();
            if (e.onDebit)
                opening = opening + sum;
            if (e.onCredit)
                opening = opening - sum;
            if (running)
                balance = opening;
            return false;
        }
        if (!(date <= reportEnd && e.listed)) // a date that is no number is never listed
            return false;
        const Real48 sum = r.sum();
        if (e.countDebit) {
            balance = balance + sum;
            debitTurnover = debitTurnover + sum;
        }
        if (e.countCredit) {
            balance = balance - sum;
            creditTurnover = creditTurnover + sum;
        }
        *listedSum = sum;
        return true;
    }
    // The balance column of the row just listed.
    Real48 rowBalance() const { return running ? balance : opening + balance; }
    // "На конец".
    Real48 closing() const {
        return running ? opening + (debitTurnover - creditTurnover) : opening + debitTurnover - creditTurnover;
    }
};

// The journals a report walks: the loaded list, whose records carry their texts, or the figures, with
// the file to read back the texts of the rows a listing prints. walkJournal gives visit(date, figures
// or record, where it came from) for every posting in the journal's order.
struct FiguresJournal {
    const TJournalFigures& figures;
    const JournalRecordsAt* records = nullptr; // for a listing's rows
};

template <class Visit> void walkJournal(const TJournalList& list, Visit&& visit) {
    forEachRecord(list, [&](const TJournalRecord& r) { visit(r.Data, r, &r); });
}

template <class Visit> void walkJournal(const FiguresJournal& journal, Visit&& visit) {
    journal.figures.forEach(visit);
}

// Walks the loaded list in its order and writes the whole listing: "На начало", a row per listed
// posting, "Обороты" and "На конец". entryOf(record) says how a posting takes part; marked records never
// do.
template <class EntryOf>
void buildListing(ReportResult& result, const TJournalList& journal, TDateTime reportStart, TDateTime reportEnd,
                  ListingBalance form, EntryOf entryOf, ListingRows* = nullptr) {
    TextTable& table = result.table;
    startListing(table);
    table.appendRow()[0] = QStringLiteral("На начало");
    ListingSums sums{form == ListingBalance::Running, reportStart, reportEnd};
    walkJournal(journal, [&](double date, const TJournalRecord& r, const TJournalRecord*) {
        const ListingEntry e = entryOf(r);
        Real48 sum;
        if (!sums.add(date, r, e, &sum))
            return;
        QStringList& row = table.appendRow();
        if (e.showDebit)
            row[4] = money(sum);
        if (e.showCredit)
            row[5] = money(sum);
        row[6] = money(sums.rowBalance());
        fillPostingColumns(row, r);
    });
    writeBalance(table.rows.first(), sums.opening);
    QStringList& turnover = table.appendRow();
    turnover[0] = QStringLiteral("Обороты");
    turnover[4] = money(sums.debitTurnover);
    turnover[5] = money(sums.creditTurnover);
    QStringList& closing = table.appendRow();
    closing[0] = QStringLiteral("На конец");
    writeBalance(closing, sums.closing());
}

// The rows of a listing kept in its table.
class TableRows final : public ListingRows {
public:
    explicit TableRows(TextTable& table) : m_table(table) {}
    void start(const ReportResult&, int) override {}
    void row(int, const QStringList& cells) override { m_table.rows.append(cells); }

private:
    TextTable& m_table;
};

// The same listing from the figures, its rows handed to `out` (or, without it, kept in the table). The
// walk keeps of each listed posting only its place and amounts; once it is done, the opening is known
// and the rows are made one by one, their texts from the records read back, neighbours at once, so
// that no row outlives its handing over.
template <class EntryOf>
void buildListing(ReportResult& result, const FiguresJournal& journal, TDateTime reportStart, TDateTime reportEnd,
                  ListingBalance form, EntryOf entryOf, ListingRows* out) {
    startListing(result.table);
    TableRows intoTable(result.table);
    ListingRows& rows = out ? *out : intoTable;
    struct Listed {
        int posting;
        bool showDebit, showCredit;
        Real48 sum, balance;
    };
    std::vector<Listed> listed;
    ListingSums sums{form == ListingBalance::Running, reportStart, reportEnd};
    walkJournal(journal, [&](double date, const TPostingFigures& r, int posting) {
        const ListingEntry e = entryOf(r);
        Real48 sum;
        if (sums.add(date, r, e, &sum))
            listed.push_back({posting, e.showDebit, e.showCredit, sum, sums.rowBalance()});
    });

    // The rows in up to eight stretches of at least 512 (one on the plain path), each read back,
    // neighbours at once, and made on a thread of its own; a stretch that fails hands its error over to
    // the caller's thread. Even a few thousand rows gain: far apart in the file, each costs a read of its
    // own.
    const int parts = rows.parted() ? int(loadParts(qint64(listed.size()), qint64(1) << 9, 8)) : 1;
    rows.start(result, parts);
    {
        QStringList row(kListingColumns);
        row[0] = QStringLiteral("На начало");
        writeBalance(row, sums.opening);
        rows.row(0, row);
    }
    std::vector<std::exception_ptr> failed(static_cast<size_t>(parts));
    forEachStretch(size_t(parts), parts, [&](size_t firstPart, size_t endPart) {
        for (size_t part = firstPart; part < endPart; ++part) {
            try {
                QStringList row(kListingColumns);
                const MoneyText amount;
                std::vector<int> postings;
                const size_t first = listed.size() * part / size_t(parts);
                const size_t end = listed.size() * (part + 1) / size_t(parts);
                constexpr size_t kBatch = 1 << 13; // 1.2 MB of records at a time
                for (size_t from = first; from < end; from += kBatch) {
                    const size_t to = std::min(end, from + kBatch);
                    postings.clear();
                    for (size_t k = from; k < to; ++k)
                        postings.push_back(listed[k].posting);
                    const std::vector<TJournalRecord> records = journal.records->read(postings);
                    for (size_t k = from; k < to; ++k) {
                        const Listed& l = listed[k];
                        row[4] = l.showDebit ? amount(l.sum) : QString();
                        row[5] = l.showCredit ? amount(l.sum) : QString();
                        row[6] = amount(l.balance);
                        fillPostingColumns(row, records[k - from]);
                        rows.row(int(part), row);
                    }
                }
            } catch (...) {
                failed[part] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& e : failed)
        if (e)
            std::rethrow_exception(e);
    QStringList row(kListingColumns);
    row[0] = QStringLiteral("Обороты");
    row[4] = money(sums.debitTurnover);
    row[5] = money(sums.creditTurnover);
    rows.row(parts - 1, row);
    row.fill(QString());
    row[0] = QStringLiteral("На конец");
    writeBalance(row, sums.closing());
    rows.row(parts - 1, row);
}

} // namespace tarvel::report
