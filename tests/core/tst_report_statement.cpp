/*
 * Runs the account statement over small hand-made journals and compares its titles, hidden column
 * and rows cell by cell, then checks the input rules of the dialog that asks for it. Each
 * statement test fills a TJournalList, passes it through statement() with the shared start() and
 * end(), and reads the result from the table. Rows come in a fixed order: opening balance,
 * postings, turnovers, closing balance. Tests that index rows by number depend on that order.
 */
#include "tst_report_common.h"

using namespace reporttest;
using tarvel::SideFlags;

namespace {

// Account 52 must stay out of this chart, since dialogChecks uses it as the missing one. Likewise
// 070 must keep its leading zero for noPostingsAndNoDescription.
const QStringList kChart{QStringLiteral("51 = Расчетный счет"), QStringLiteral("60 = Поставщики"),
                         QStringLiteral("070 = Нули")};

// An empty SideFlags takes in both sides: the tests that pass none expect debit and credit
// postings in the rows.
tarvel::ReportResult statement(const TJournalList& list, int account, SideFlags flags = {}) {
    return tarvel::BuildAccountStatement(list, start(), end(), kChart, account, flags);
}

} // namespace

class TestReportStatement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, so no test depends on the
    // locale another one left behind.
    void init() { testutil::useRussianLocale(); }
    void labelsBoundsAndMarkedRecords();
    void creditOpeningThenRunningBalance();
    void debitOnly();
    void sameAccountOnBothSides();
    void noPostingsAndNoDescription();
    void runningBalanceIsRounded();
    void dialogChecks_data();
    void dialogChecks();
    void dialogCheckOfNoNumber();
};

// Account 51 opens with the 30 posted one second before March, gains 20 to reach 50, and loses
// 45.5 to end at 4.5. Both ends of the period count as inside it, as 01.03 and 31.03 23:59:59 have
// rows. The deleted 1000 and the 80 of 1 April appear neither in the rows nor in the totals.
void TestReportStatement::labelsBoundsAndMarkedRecords() {
    TJournalList list;
    fill(list,
         {
             {.date = "28.02.2026 23:59:59", .debet = 51, .credit = 60, .sum = 30},
             {.date = "01.03.2026",
              .debet = 51,
              .credit = 60,
              .sum = 20,
              .analitDebet = 5,
              .id = "{A}",
              .numDoc = "П-1",
              .comment = "Оплата"},
             {.date = "10.03.2026", .debet = 60, .credit = 51, .sum = 1000, .deleted = true},
             {.date = "31.03.2026 23:59:59", .debet = 60, .credit = 51, .sum = 45.5, .analitCredit = 7, .id = "{B}"},
             {.date = "01.04.2026", .debet = 51, .credit = 60, .sum = 80},
         });
    const auto r = statement(list, 51);
    QCOMPARE(r.title, QStringLiteral("Тарвел + ведомость операций по счету 51"));
    QCOMPARE(r.caption, QStringLiteral("Ведомость операций по счету 51"));
    // The description is everything after the equals sign, so its leading blank stays inside the
    // quotes.
    QCOMPARE(r.comment, QStringLiteral("\" Расчетный счет\""));
    QCOMPARE(r.table.header, (QStringList{"Дата", "Документ", "ДТ", "КТ", "СумДТ", "СумКТ", "Сальдо +(ДТ)/-(КТ)",
                                          "НаимДТ", "НаимКТ", "Комментарий", ""}));
    // Column 10 has an empty heading and carries the record's ID, as {A} and {B} below show.
    QCOMPARE(r.table.hiddenColumns, QList<int>{10});
    compareRows(r.table, {
                             {"На начало", "", "", "", "30,00", "", "", "", "", "", ""},
                             {"01.03.26", "П-1", "51", "60", "20,00", "", "50,00", "5", "", "Оплата", "{A}"},
                             {"31.03.26", "", "60", "51", "", "45,50", "4,50", "", "7", "", "{B}"},
                             {"Обороты", "", "", "", "20,00", "45,50", "", "", "", "", ""},
                             {"На конец", "", "", "", "4,50", "", "", "", "", "", ""},
                         });
}

// For account 60 the opening 40 lies on the credit side, so the balance starts at -40 and the
// debit of 100 takes it to +60. Balances fill only the column of their side, while a turnover of
// nothing is still written as 0,00.
void TestReportStatement::creditOpeningThenRunningBalance() {
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 51, .credit = 60, .sum = 40},
                   {.date = "05.03.2026", .debet = 60, .credit = 51, .sum = 100, .id = "{C}"},
               });
    compareRows(statement(list, 60).table, {
                                               {"На начало", "", "", "", "", "40,00", "", "", "", "", ""},
                                               {"05.03.26", "", "60", "51", "100,00", "", "60,00", "", "", "", "{C}"},
                                               {"Обороты", "", "", "", "100,00", "0,00", "", "", "", "", ""},
                                               {"На конец", "", "", "", "60,00", "", "", "", "", "", ""},
                                           });
}

// The flags choose which postings of the period are listed and totalled, but the opening balance
// still counts both sides: the credit of 15 opens the debit-only statement. So -15 + 100 gives 85,
// and the credit of 30 is left out of the closing balance too.
void TestReportStatement::debitOnly() {
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 60, .credit = 51, .sum = 15},
                   {.date = "05.03.2026", .debet = 51, .credit = 60, .sum = 100, .id = "{D}"},
                   {.date = "06.03.2026", .debet = 60, .credit = 51, .sum = 30},
               });
    const auto r = statement(list, 51, {.debit = true, .credit = false});
    QCOMPARE(r.caption, QStringLiteral("Ведомость операций по счету 51 дебетовые"));
    compareRows(r.table, {
                             {"На начало", "", "", "", "", "15,00", "", "", "", "", ""},
                             {"05.03.26", "", "51", "60", "100,00", "", "85,00", "", "", "", "{D}"},
                             {"Обороты", "", "", "", "100,00", "0,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "85,00", "", "", "", "", "", ""},
                         });
    // The same journal from the other side: -15 - 30 = -45, and the debit of 100 is ignored.
    const auto c = statement(list, 51, {.debit = false, .credit = true});
    QCOMPARE(c.caption, QStringLiteral("Ведомость операций по счету 51 кредитовые"));
    QCOMPARE(c.table.rows.size(), 4);
    // This posting was given no ID of its own, so the hidden cell is compared with itself and only
    // the visible cells are tested.
    QCOMPARE(show(c.table.rows.at(1)),
             show({"06.03.26", "", "60", "51", "", "30,00", "-45,00", "", "", "", c.table.rows.at(1).at(10)}));
    QCOMPARE(show(c.table.rows.at(3)), show({"На конец", "", "", "", "", "45,00", "", "", "", "", ""}));
}

// A posting from 51 to 51 gives one row with the amount in both columns. The running balance
// writes its zero as 0,00, but opening and closing balances of zero are left blank.
void TestReportStatement::sameAccountOnBothSides() {
    TJournalList list;
    fill(list, {{.date = "05.03.2026", .debet = 51, .credit = 51, .sum = 7, .id = "{S}"}});
    compareRows(statement(list, 51).table, {
                                               {"На начало", "", "", "", "", "", "", "", "", "", ""},
                                               {"05.03.26", "", "51", "51", "7,00", "7,00", "0,00", "", "", "", "{S}"},
                                               {"Обороты", "", "", "", "7,00", "7,00", "", "", "", "", ""},
                                               {"На конец", "", "", "", "", "", "", "", "", "", ""},
                                           });
}

// The only posting does not touch account 70, so the three summary rows remain. The title prints
// the number as asked for, without the zero the chart has.
void TestReportStatement::noPostingsAndNoDescription() {
    TJournalList list;
    fill(list, {{.date = "05.03.2026", .debet = 51, .credit = 60, .sum = 7}});
    // The chart writes 070: the description is looked up as "70 " and not found.
    const auto r = statement(list, 70);
    QCOMPARE(r.comment, QStringLiteral("\"\""));
    QCOMPARE(r.title, QStringLiteral("Тарвел + ведомость операций по счету 70"));
    compareRows(r.table, {
                             {"На начало", "", "", "", "", "", "", "", "", "", ""},
                             {"Обороты", "", "", "", "0,00", "0,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "", "", "", "", "", "", ""},
                         });
}

void TestReportStatement::runningBalanceIsRounded() {
    // Near 2^33 amounts are multiples of 1/64: every 0,01 adds 1/64 to the balance.
    TJournalList list;
    // 8589934592 is 2^33, set before the period so that it becomes the opening balance.
    fill(list, {{.date = "20.02.2026", .debet = 51, .credit = 60, .sum = 8589934592.0}});
    for (int i = 0; i < 4; ++i)
        list.append(testutil::record({.date = "02.03.2026", .debet = 51, .credit = 60, .sum = 0.01, .id = "{R}"}));
    const QString big = "8" + nb + "589" + nb + "934" + nb + "592,";
    const auto r = statement(list, 51);
    QStringList balances;
    for (int i = 1; i <= 4; ++i)
        balances << r.table.rows.at(i).at(6);
    // The balance gains 0.015625, 0.03125, 0.046875 and 0.0625 in turn, which round to these
    // kopecks. Summing exact hundredths would give 01, 02, 03, 04 instead.
    QCOMPARE(balances, (QStringList{big + "02", big + "03", big + "05", big + "06"}));
    // Row 5 holds the turnovers and row 6 the closing balance. Adding 0.04 to 2^33 in one step is
    // 2.56 steps of 1/64, rounded to 3, so the closing balance ends in 05 where the last running
    // balance ends in 06.
    QCOMPARE(r.table.rows.at(5).at(4), QStringLiteral("0,04")); // four rounded 0,01 stay 0,04 on their own
    // "На конец" comes from the turnovers, O + (D - K), not from the running balance.
    QCOMPARE(r.table.rows.at(6).at(4), big + "05");
}

// An empty message means the input is accepted.
void TestReportStatement::dialogChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("debit");
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("message");
    QTest::newRow("both off") << "51" << false << false << "Следует указать дебет или кредит счета!";
    // Both faults are present here, and the missing side is reported first, before the account is
    // looked up.
    QTest::newRow("both off and missing") << "52" << false << false << "Следует указать дебет или кредит счета!";
    QTest::newRow("missing") << "52" << true << false << "Счет 52 в справочнике счетов отсутствует!";
    // 65587 is 65536 + 51, so cutting the number to 16 bits would turn it into the existing
    // account 51.
    QTest::newRow("above 16 bits") << "65587" << true << true << "Счет 65587 в справочнике счетов отсутствует!";
    QTest::newRow("found") << "51" << false << true << "";
    // The text is compared as a number, so 051 finds account 51.
    QTest::newRow("leading zero") << "051" << true << true << "";
}

void TestReportStatement::dialogChecks() {
    QFETCH(QString, text);
    QFETCH(bool, debit);
    QFETCH(bool, credit);
    QFETCH(QString, message);
    QCOMPARE(tarvel::CheckAccountReport(kChart, text, {.debit = debit, .credit = credit}), message);
}

// Text that is no number raises ConvertError instead of returning a message. Leading zeros and a
// leading blank are accepted, a trailing blank is not.
void TestReportStatement::dialogCheckOfNoNumber() {
    QVERIFY_THROWS_EXCEPTION(tarvel::ConvertError, tarvel::CheckAccountReport(kChart, "", {}));
    QCOMPARE(tarvel::ReadReportNumber("051"), 51);
    QCOMPARE(tarvel::ReadReportNumber(" 51"), 51);
    QVERIFY_THROWS_EXCEPTION(tarvel::ConvertError, tarvel::ReadReportNumber("51 "));
    // 2^32 is one more than 32 bits can hold; it must be refused and not wrap round to 0.
    QVERIFY_THROWS_EXCEPTION(tarvel::ConvertError, tarvel::ReadReportNumber("4294967296"));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_APPLESS_MAIN(TestReportStatement)
#include "tst_report_statement.moc"
