#pragma once

// Pieces shared by the report computations; not for the windows.
#include "TextTable.h"

#include "ledger/JournalRecord.h"
#include "ledger/Money.h"
#include "ledger/Real48.h"

#include <QString>

namespace tarvel::report {

inline QString money(Real48 value) { return FormatMoney(value.toLongDouble()); }
inline bool positive(Real48 value) { return value.toDouble() > 0; }
inline bool negative(Real48 value) { return value.toDouble() < 0; }

// A counterparty code as the grids show it: empty for none.
inline QString codeText(std::uint16_t code) { return code == 0 ? QString() : QString::number(code); }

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

// Fills the reserved first row "На начало" and appends "Обороты" and "На конец", as the counterparty
// card and the correspondence report write them.
void finishCardRows(TextTable& table, Real48 opening, Real48 debitTurnover, Real48 creditTurnover);

} // namespace tarvel::report
