/*
 * Checks the turnovers of one account for March 2026, split by the account on the other side of
 * the posting. The tests go through turnover(), which fixes the period and chart, and compare the
 * rows and the total as text. Balances are signed here, debit positive and credit negative, so a
 * row closes at opening plus debit minus credit. Side flags limit the turnovers but leave the
 * opening balance whole.
 */
#include "tst_report_common.h"

using namespace reporttest;
using tarvel::SideFlags;

namespace {

// The chart supplies the description and does not limit the rows: 45, 70 and 80 get rows below
// without being listed.
const QStringList kChart{QStringLiteral("51 = Касса"), QStringLiteral("60 = Поставщики")};

tarvel::ReportResult turnover(const TJournalList& list, int account, SideFlags flags = {}) {
    return tarvel::BuildTurnoverByAccount(list, start(), end(), kChart, account, flags);
}

} // namespace

class TestReportTurnover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { testutil::useRussianLocale(); }
    void rowsByCorrespondingAccount();
    void debitOnly();
    void sameAccountOnBothSides();
    void noPostings();
};

// Rows come in order of account number, not of posting. Account 60 opens at 100 and closes at 100
// - 250 = -150, and 80 has a row from its opening balance alone. Account 62 has none, since one of
// its postings is deleted and the other, with the user "±", is left out in the same way.
void TestReportTurnover::rowsByCorrespondingAccount() {
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 51, .credit = 60, .sum = 100},
                   {.date = "25.02.2026", .debet = 51, .credit = 80, .sum = 10},
                   {.date = "28.02.2026 23:59:59", .debet = 70, .credit = 51, .sum = 5},
                   {.date = "01.03.2026", .debet = 60, .credit = 51, .sum = 250},
                   {.date = "02.03.2026", .debet = 51, .credit = 62, .sum = 1, .user = "±"},
                   {.date = "03.03.2026", .debet = 62, .credit = 51, .sum = 1000, .deleted = true},
                   {.date = "10.03.2026", .debet = 51, .credit = 45, .sum = 3},
                   {.date = "31.03.2026 23:59:59", .debet = 51, .credit = 70, .sum = 7},
                   {.date = "01.04.2026", .debet = 51, .credit = 60, .sum = 9},
               });
    const auto r = turnover(list, 51);
    QCOMPARE(r.title, QStringLiteral("Тарвел + обороты по счету 51"));
    QCOMPARE(r.caption, QStringLiteral("Обороты по счету 51"));
    QCOMPARE(r.comment, QStringLiteral("\" Касса\""));
    QCOMPARE(r.table.header, (QStringList{"В корреспонденции счета", "На начало ДТ(+)/КТ(-)", "Обороты дебетовые",
                                          "Обороты кредитовые", "На конец ДТ(+)/КТ(-)"}));
    compareRows(r.table, {
                             {"45", "0,00", "3,00", "0,00", "3,00"},
                             {"60", "100,00", "0,00", "250,00", "-150,00"},
                             {"70", "-5,00", "7,00", "0,00", "2,00"},
                             {"80", "10,00", "0,00", "0,00", "10,00"},
                             {"ИТОГО", "105,00", "10,00", "250,00", "-135,00"},
                         });
}

// The February credit of 40 stays in the opening balance although only debits are asked for, so 60
// closes at -40 + 10 = -30. Account 90 has nothing but a credit in the period and gets no row.
void TestReportTurnover::debitOnly() {
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 60, .credit = 51, .sum = 40},
                   {.date = "05.03.2026", .debet = 60, .credit = 51, .sum = 25},
                   {.date = "06.03.2026", .debet = 51, .credit = 60, .sum = 10},
                   {.date = "07.03.2026", .debet = 90, .credit = 51, .sum = 5},
               });
    const auto r = turnover(list, 51, {.debit = true, .credit = false});
    QCOMPARE(r.caption, QStringLiteral("Обороты по счету 51 дебетовые"));
    compareRows(r.table, {
                             {"60", "-40,00", "10,00", "0,00", "-30,00"},
                             {"ИТОГО", "-40,00", "10,00", "0,00", "-30,00"},
                         });
}

void TestReportTurnover::sameAccountOnBothSides() {
    // A posting on the account against itself has the account as its corresponding account; it moves
    // both turnovers and nets to nothing, and later postings still go to their own rows.
    TJournalList list;
    // The February posting counts on both sides, 8 - 8 = 0, and the debit flag further down does
    // not change that opening. In March the row for 51 nets to zero with both sides, but closes at
    // 5 when only the debit is counted.
    fill(list, {
                   {.date = "20.02.2026", .debet = 51, .credit = 51, .sum = 8},
                   {.date = "05.03.2026", .debet = 51, .credit = 51, .sum = 5},
                   {.date = "06.03.2026", .debet = 51, .credit = 60, .sum = 3},
                   {.date = "07.03.2026", .debet = 60, .credit = 51, .sum = 2},
               });
    compareRows(turnover(list, 51).table, {
                                              {"51", "0,00", "5,00", "5,00", "0,00"},
                                              {"60", "0,00", "3,00", "2,00", "1,00"},
                                              {"ИТОГО", "0,00", "8,00", "7,00", "1,00"},
                                          });
    // With one flag such a posting turns over that side only, as any other posting would.
    compareRows(turnover(list, 51, {.debit = true, .credit = false}).table,
                {
                    {"51", "0,00", "5,00", "0,00", "5,00"},
                    {"60", "0,00", "3,00", "0,00", "3,00"},
                    {"ИТОГО", "0,00", "8,00", "0,00", "8,00"},
                });
}

// Account 44 is neither in the chart nor in a posting. The report is still built, with an empty
// description in quotes and a total row of zeros.
void TestReportTurnover::noPostings() {
    TJournalList list;
    fill(list, {{.date = "05.03.2026", .debet = 51, .credit = 60, .sum = 7}});
    const auto r = turnover(list, 44);
    QCOMPARE(r.comment, QStringLiteral("\"\""));
    compareRows(r.table, {{"ИТОГО", "0,00", "0,00", "0,00", "0,00"}});
}

QTEST_APPLESS_MAIN(TestReportTurnover)
#include "tst_report_turnover.moc"
