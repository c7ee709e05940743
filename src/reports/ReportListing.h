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

#include <QString>

#include <algorithm>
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
    const TJournalFigures& f = journal.figures;
    for (int i = 0, n = f.count(); i < n; ++i)
        visit(f.date(i), f.figures(i), i);
}

// Columns 0-3 and 7-10 of the listing's rows: at once from a loaded record, or, for the figures, once
// the walk is done from the records read back from the file, neighbours at once.
class ListedTexts {
public:
    explicit ListedTexts(const TJournalList&) {}
    void add(TextTable& table, const TJournalRecord* r) { fillPostingColumns(table.rows.last(), *r); }
    void finish(TextTable&) {}
};

class FiguresListedTexts {
public:
    explicit FiguresListedTexts(const FiguresJournal& journal) : m_records(journal.records) {}
    void add(TextTable& table, int posting) {
        m_rows.push_back(int(table.rows.size()) - 1);
        m_postings.push_back(posting);
    }
    void finish(TextTable& table) {
        constexpr size_t kBatch = 1 << 13; // 1.2 MB of records at a time
        for (size_t from = 0; from < m_postings.size(); from += kBatch) {
            const size_t to = std::min(m_postings.size(), from + kBatch);
            const std::vector<TJournalRecord> records = m_records->read(
                std::vector<int>(m_postings.begin() + qsizetype(from), m_postings.begin() + qsizetype(to)));
            for (size_t k = from; k < to; ++k)
                fillPostingColumns(table.rows[m_rows[k]], records[k - from]);
        }
    }

private:
    const JournalRecordsAt* m_records;
    std::vector<int> m_rows, m_postings;
};

inline ListedTexts listedTexts(const TJournalList& list) {
    return ListedTexts(list);
}
inline FiguresListedTexts listedTexts(const FiguresJournal& journal) {
    return FiguresListedTexts(journal);
}

// Walks the journal in its order and writes the whole listing: "На начало", a row per listed posting,
// "Обороты" and "На конец". entryOf(record or figures) says how a posting takes part; marked records
// never do.
template <class Journal, class EntryOf>
void buildListing(TextTable& table, const Journal& journal, TDateTime reportStart, TDateTime reportEnd,
                  ListingBalance form, EntryOf entryOf) {
    startListing(table);
    table.appendRow()[0] = QStringLiteral("На начало");
    const bool running = form == ListingBalance::Running;
    Real48 opening, balance, debitTurnover, creditTurnover; // balance: running, or the period's change
    auto texts = listedTexts(journal);
    walkJournal(journal, [&](double date, const auto& r, auto source) {
        // IfDel lies in a cache line of its own: read it only for the records that take part.
        const ListingEntry e = entryOf(r);
        if ((!e.onDebit && !e.onCredit) || r.IfDel != 0)
            return;
        if (date < reportStart) {
            const Real48 sum = r.sum();
            if (e.onDebit)
                opening = opening + sum;
            if (e.onCredit)
                opening = opening - sum;
            if (running)
                balance = opening;
        } else if (date <= reportEnd && e.listed) {
            const Real48 sum = r.sum();
            if (e.countDebit) {
                balance = balance + sum;
                debitTurnover = debitTurnover + sum;
            }
            if (e.countCredit) {
                balance = balance - sum;
                creditTurnover = creditTurnover + sum;
            }
            QStringList& row = table.appendRow();
            if (e.showDebit)
                row[4] = money(sum);
            if (e.showCredit)
                row[5] = money(sum);
            row[6] = money(running ? balance : opening + balance);
            texts.add(table, source);
        }
    });
    texts.finish(table);
    writeBalance(table.rows.first(), opening);
    QStringList& turnover = table.appendRow();
    turnover[0] = QStringLiteral("Обороты");
    turnover[4] = money(debitTurnover);
    turnover[5] = money(creditTurnover);
    QStringList& closing = table.appendRow();
    closing[0] = QStringLiteral("На конец");
    writeBalance(closing,
                 running ? opening + (debitTurnover - creditTurnover) : opening + debitTurnover - creditTurnover);
}

} // namespace tarvel::report
