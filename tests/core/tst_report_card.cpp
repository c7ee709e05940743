/*
 * Checks the counterparty card against golden tables, and the dialog check that goes before it. A
 * table test fills a journal list of its own, has card() build the report for March 2026 and
 * compares the texts and the rows, where one signed balance runs from the opening through the
 * postings to the closing. dialogChecks takes its cases from dialogChecks_data and looks at the
 * message alone. The tests share just the constant list of counterparties and the locale set by
 * init(), so none relies on another having run.
 */
#include "tst_report_common.h"

using namespace reporttest;
using tarvel::SideFlags;

namespace {

// The number stands before "=" and the name after it. Code 5 comes second, so it has to be found
// by its number and not by its place.
const QStringList kCounterparties{QStringLiteral("7 = Лютик"), QStringLiteral("5 = Ромашка ООО")};

tarvel::ReportResult card(const TJournalList& list, const QString& code, SideFlags flags = {}) {
    return tarvel::BuildCounterpartyCard(list, start(), end(), kCounterparties, code, flags);
}

} // namespace

class TestReportCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before each test function. The decimal commas and the no-break spaces in
    // the expected amounts rest on this locale.
    void init() { testutil::useRussianLocale(); }
    void codeWithLeadingZerosAndBounds();
    void creditOnly();
    void debitOnlyWithCodeOnBothSides();
    void noPostings();
    void balanceIsOpeningPlusChange();
    void dialogChecks_data();
    void dialogChecks();
};

void TestReportCard::codeWithLeadingZerosAndBounds() {
    TJournalList list;
    // The postings sit on the edges of the period. The last second of February still belongs to
    // the opening, the last second of 31 March to the listing, and 1 April to neither; the deleted
    // posting of 99 counts nowhere.
    fill(list, {
                   {.date = "20.02.2026", .debet = 60, .credit = 51, .sum = 100, .analitDebet = 5},
                   {.date = "28.02.2026 23:59:59", .debet = 51, .credit = 62, .sum = 30, .analitCredit = 5},
                   {.date = "01.03.2026",
                    .debet = 60,
                    .credit = 51,
                    .sum = 10,
                    .analitDebet = 5,
                    .id = "{A}",
                    .numDoc = "12",
                    .comment = "Аванс"},
                   {.date = "05.03.2026",
                    .debet = 51,
                    .credit = 62,
                    .sum = 25,
                    .analitDebet = 7,
                    .analitCredit = 5,
                    .id = "{B}"},
                   {.date = "10.03.2026", .debet = 60, .credit = 51, .sum = 99, .analitDebet = 5, .deleted = true},
                   {.date = "31.03.2026 23:59:59",
                    .debet = 62,
                    .credit = 62,
                    .sum = 4,
                    .analitDebet = 5,
                    .analitCredit = 5,
                    .id = "{C}"},
                   {.date = "01.04.2026", .debet = 60, .credit = 51, .sum = 1000, .analitDebet = 5},
               });
    // The code is matched as the number 5. The title repeats the text as typed, while the caption
    // prints the number.
    const auto r = card(list, "005");
    QCOMPARE(r.title, QStringLiteral("Тарвел+ карточка контрагента 005"));
    QCOMPARE(r.caption, QStringLiteral("Обороты по контрагенту 5"));
    // The name keeps the blank that follows "=" in the list.
    QCOMPARE(r.comment, QStringLiteral("\" Ромашка ООО\""));
    // Column 10 holds the posting's id: it is present in the rows but marked as hidden.
    QCOMPARE(r.table.hiddenColumns, QList<int>{10});
    // The opening is 100 - 30 = 70. Then 70 + 10 = 80 and 80 - 25 = 55; {C} has code 5 on both
    // sides, so it adds and takes 4 and leaves 55. The closing agrees with the turnovers: 70 + 14
    // - 29 = 55.
    compareRows(r.table, {
                             {"На начало", "", "", "", "70,00", "", "", "", "", "", ""},
                             {"01.03.26", "12", "60", "51", "10,00", "", "80,00", "5", "", "Аванс", "{A}"},
                             {"05.03.26", "", "51", "62", "", "25,00", "55,00", "7", "5", "", "{B}"},
                             {"31.03.26", "", "62", "62", "4,00", "4,00", "55,00", "5", "5", "", "{C}"},
                             {"Обороты", "", "", "", "14,00", "29,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "55,00", "", "", "", "", "", ""},
                         });
}

void TestReportCard::creditOnly() {
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 60, .credit = 51, .sum = 50, .analitDebet = 5},
                   {.date = "05.03.2026", .debet = 60, .credit = 51, .sum = 20, .analitDebet = 5},
                   {.date = "06.03.2026", .debet = 51, .credit = 60, .sum = 80, .analitCredit = 5, .id = "{X}"},
                   {.date = "07.03.2026",
                    .debet = 62,
                    .credit = 62,
                    .sum = 6,
                    .analitDebet = 5,
                    .analitCredit = 5,
                    .id = "{Y}"},
               });
    // The flags limit the period's postings but not the opening: the February debit of 50 still
    // counts, while the March debit of 20 is neither listed nor added to the balance.
    const auto r = card(list, "5", {.debit = false, .credit = true});
    QCOMPARE(r.caption, QStringLiteral("Обороты по контрагенту 5 кредитовые"));
    // 50 - 80 = -30. {Y} has the code on both sides, but only its credit is taken, so -30 - 6 =
    // -36. In a row the balance carries its sign; in the closing it moves to the credit column
    // without one.
    compareRows(r.table, {
                             {"На начало", "", "", "", "50,00", "", "", "", "", "", ""},
                             {"06.03.26", "", "51", "60", "", "80,00", "-30,00", "", "5", "", "{X}"},
                             {"07.03.26", "", "62", "62", "", "6,00", "-36,00", "5", "5", "", "{Y}"},
                             {"Обороты", "", "", "", "0,00", "86,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "", "36,00", "", "", "", "", ""},
                         });
}

void TestReportCard::debitOnlyWithCodeOnBothSides() {
    TJournalList list;
    fill(list, {{.date = "07.03.2026",
                 .debet = 62,
                 .credit = 62,
                 .sum = 6,
                 .analitDebet = 5,
                 .analitCredit = 5,
                 .id = "{Y}"}});
    const auto r = card(list, "5", {.debit = true, .credit = false});
    QCOMPARE(r.caption, QStringLiteral("Обороты по контрагенту 5 дебетовые"));
    // The mirror case: of a posting with the code on both sides only the debit of 6 is shown and
    // turned over, so the balance becomes 6 and not 0.
    compareRows(r.table, {
                             {"На начало", "", "", "", "", "", "", "", "", "", ""},
                             {"07.03.26", "", "62", "62", "6,00", "", "6,00", "5", "5", "", "{Y}"},
                             {"Обороты", "", "", "", "6,00", "0,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "6,00", "", "", "", "", "", ""},
                         });
}

void TestReportCard::noPostings() {
    TJournalList list;
    fill(list, {{.date = "07.03.2026", .debet = 62, .credit = 62, .sum = 6, .analitDebet = 5}});
    // Code 9 is not in the list and has no postings. The title keeps the typed blank, the caption
    // does not, and the name comes out as an empty pair of quotes.
    const auto r = card(list, " 9");
    QCOMPARE(r.title, QStringLiteral("Тарвел+ карточка контрагента  9"));
    QCOMPARE(r.caption, QStringLiteral("Обороты по контрагенту 9"));
    QCOMPARE(r.comment, QStringLiteral("\"\""));
    // A zero balance is left blank in the opening and the closing, but zero turnovers are printed
    // as "0,00".
    compareRows(r.table, {
                             {"На начало", "", "", "", "", "", "", "", "", "", ""},
                             {"Обороты", "", "", "", "0,00", "0,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "", "", "", "", "", "", ""},
                         });
}

void TestReportCard::balanceIsOpeningPlusChange() {
    // Near 2^33 amounts are multiples of 1/64. The card keeps the period's change apart and adds the
    // opening to it for each row, and closes with (opening + debit) - credit; a balance carried from
    // row to row, or opening + (debit - credit), would round to the other cent in the second row and
    // in "На конец".
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 62, .credit = 51, .sum = 8589934592.0, .analitDebet = 5},
                   {.date = "05.03.2026", .debet = 62, .credit = 51, .sum = 0.02, .analitDebet = 5, .id = "{A}"},
                   {.date = "06.03.2026", .debet = 51, .credit = 62, .sum = 0.01, .analitCredit = 5, .id = "{B}"},
               });
    const QString big = "8" + nb + "589" + nb + "934" + nb + "592,";
    // In steps of 1/64, 0.02 is 1.28 steps and 0.01 is 0.64, so either one added to the opening
    // lands on one step, 0.015625, printed as 02. In the closing, one step less 0.01 is 0.36 of a
    // step and falls back to 00.
    compareRows(card(list, "5").table, {
                                           {"На начало", "", "", "", big + "00", "", "", "", "", "", ""},
                                           {"05.03.26", "", "62", "51", "0,02", "", big + "02", "5", "", "", "{A}"},
                                           {"06.03.26", "", "51", "62", "", "0,01", big + "02", "", "5", "", "{B}"},
                                           {"Обороты", "", "", "", "0,02", "0,01", "", "", "", "", ""},
                                           {"На конец", "", "", "", big + "00", "", "", "", "", "", ""},
                                       });
}

void TestReportCard::dialogChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("debit");
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("message");
    // The flags are judged before the code: with both off, the empty text is not mentioned.
    QTest::newRow("both off") << "" << false << false << "Следует указать дебет или кредит счета!";
    QTest::newRow("empty") << "" << true << true << "Выберите код контрагента!";
    QTest::newRow("blanks") << "  " << true << false << "Выберите код контрагента!";
    QTest::newRow("missing") << "8" << true << true << "Код 8 в справочнике контрагентов отсутствует!";
    // An empty message means the dialog may go on; "005" passes as code 5.
    QTest::newRow("leading zeros") << "005" << false << true << "";
}

void TestReportCard::dialogChecks() {
    QFETCH(QString, text);
    QFETCH(bool, debit);
    QFETCH(bool, credit);
    QFETCH(QString, message);
    QCOMPARE(tarvel::CheckCounterpartyCard(kCounterparties, text, {.debit = debit, .credit = credit}), message);
}

QTEST_APPLESS_MAIN(TestReportCard)
#include "tst_report_card.moc"
