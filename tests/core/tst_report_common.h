#pragma once

// Small journals and golden tables for the report tests.
#include "TestUtil.h"

#include "ledger/JournalList.h"
#include "reports/ReportTables.h"

#include <QTest>

#include <initializer_list>

namespace reporttest {

// The reporting period of every report test: March 2026.
inline TDateTime start() {
    return testutil::dt(QStringLiteral("01.03.2026"));
}
inline TDateTime end() {
    return testutil::dt(QStringLiteral("31.03.2026")) + tarvel::kEndOfDay;
}

// The Russian group separator.
inline const QString nb = QStringLiteral("\u00A0");

// The postings in the order given (tests give them by ascending date, as a loaded journal is).
inline void fill(TJournalList& list, std::initializer_list<testutil::Posting> postings) {
    for (const testutil::Posting& p : postings)
        list.append(testutil::record(p));
}

inline QString show(const QStringList& row) {
    return row.join(QLatin1Char('|'));
}

// Every cell, row by row, so that a failure names the row.
inline void compareRows(const TextTable& table, const QList<QStringList>& expected) {
    for (int i = 0; i < std::min(table.rows.size(), expected.size()); ++i) {
        QCOMPARE(table.rows.at(i).size(), table.header.size());
        QCOMPARE(show(table.rows.at(i)), show(expected.at(i)));
    }
    QCOMPARE(table.rows.size(), expected.size());
}

} // namespace reporttest
