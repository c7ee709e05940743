/*
 * Checks the correspondence report, which turns over the postings where two objects meet, each an
 * account or a counterparty. The table tests fill a list, have corr() build the report for March
 * 2026 and compare rows; the four modes are account with account, account with counterparty,
 * counterparty with account, and counterparty with counterparty. They pin down two separate
 * choices: which postings the debit and credit flags let into the list, and which sums then reach
 * the turnovers and the balance. These choices differ between the modes, so expected rows cannot
 * be carried from one mode to another. The dialog tests cover the checks before the report and the
 * choice of the mode.
 */
#include "tst_report_common.h"

using namespace reporttest;
using tarvel::SideFlags;

namespace {

// Accounts and counterparties have lists of their own, and the same number may stand for different
// things: 51 is an account here but no counterparty, which the dialog checks use.
const QStringList kChart{QStringLiteral("51 = Касса"), QStringLiteral("60 = Поставщики"),
                         QStringLiteral("62 = Покупатели")};
const QStringList kCounterparties{QStringLiteral("7 = Лютик"), QStringLiteral("5 = Ромашка ООО")};

// The source is the object whose turnovers are shown, the destination the one it has to meet. Both
// are passed as text because the report prints them as typed.
tarvel::ReportResult corr(const TJournalList& list, int mode, const QString& source, const QString& dest,
                          SideFlags flags = {}) {
    return tarvel::BuildCorrespondenceReport(list, start(), end(), kChart, kCounterparties, mode, source, dest, flags);
}

// The opening and closing rows of a zero balance: both amount columns stay blank instead of
// showing "0,00".
const QStringList kEmptyStart{"На начало", "", "", "", "", "", "", "", "", "", ""};
const QStringList kEmptyEnd{"На конец", "", "", "", "", "", "", "", "", "", ""};

} // namespace

class TestReportCorr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, as the expected amounts are written with a decimal comma.
    void init() { testutil::useRussianLocale(); }
    void accountAgainstAccount();
    void sameAccountDebitOnly();
    void accountAgainstCounterparty();
    void counterpartyAgainstAccount();
    void counterpartyAgainstCounterparty();
    void textsAsTyped();
    void objectsThatNeverMeet();
    void dialogChecks_data();
    void dialogChecks();
};

void TestReportCorr::accountAgainstAccount() {
    TJournalList list;
    // Only postings between 51 and 60 count, in the opening as well: the 50 against 62 is left
    // out, so the opening is the 100 that 51 was credited. The deleted posting and the one of 1
    // April do not count either.
    fill(list, {
                   {.date = "20.02.2026", .debet = 60, .credit = 51, .sum = 100},
                   {.date = "25.02.2026", .debet = 51, .credit = 62, .sum = 50},
                   {.date = "01.03.2026", .debet = 51, .credit = 60, .sum = 30, .id = "{A}", .user = "±"},
                   {.date = "05.03.2026", .debet = 51, .credit = 60, .sum = 70, .deleted = true},
                   {.date = "31.03.2026 23:59:59", .debet = 60, .credit = 51, .sum = 10, .analitDebet = 5, .id = "{B}"},
                   {.date = "01.04.2026", .debet = 51, .credit = 60, .sum = 1000},
               });
    // Mode 1 with 51 as the source, so a debit of 51 raises the balance and a credit lowers it.
    const auto r = corr(list, 1, "51", "60");
    QCOMPARE(r.title, QStringLiteral("Тарвел+ обороты в корреспонденции счетов"));
    QCOMPARE(r.caption, QStringLiteral("Обороты по счету 51"));
    QCOMPARE(r.comment, QStringLiteral("\" Касса\""));
    QCOMPARE(r.corrDest, QStringLiteral("в корреспонденции счета 60"));
    QCOMPARE(r.commentDest, QStringLiteral("\" Поставщики\""));
    QCOMPARE(r.table.hiddenColumns, QList<int>{10});
    // -100 + 30 = -70, then -70 - 10 = -80. A negative balance keeps its sign in the rows, but in
    // the opening and the closing it stands unsigned in the credit column.
    compareRows(r.table, {
                             {"На начало", "", "", "", "", "100,00", "", "", "", "", ""},
                             {"01.03.26", "", "51", "60", "30,00", "", "-70,00", "", "", "", "{A}"},
                             {"31.03.26", "", "60", "51", "", "10,00", "-80,00", "5", "", "", "{B}"},
                             {"Обороты", "", "", "", "30,00", "10,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "", "80,00", "", "", "", "", ""},
                         });
}

void TestReportCorr::sameAccountDebitOnly() {
    // Mode 1 turns over both sides of a listed posting whatever the flags.
    TJournalList list;
    fill(list, {
                   {.date = "05.03.2026", .debet = 51, .credit = 60, .sum = 10, .id = "{A}"},
                   {.date = "06.03.2026", .debet = 60, .credit = 51, .sum = 20},
                   {.date = "07.03.2026", .debet = 51, .credit = 51, .sum = 5, .id = "{C}"},
               });
    // With the same account twice, one side on 51 satisfies both conditions. So {A} is listed
    // although its other side is 60, while the posting of 6 March is not, since it has 51 only on
    // the credit side.
    const auto r = corr(list, 1, "51", "51", {.debit = true, .credit = false});
    QCOMPARE(r.caption, QStringLiteral("Обороты по счету 51 дебетовые"));
    // {C} has 51 on both sides and brings 5 to each turnover, so the balance stays 10 and the
    // closing is 15 - 5 = 10. Were the credit dropped because of the flag, it would be 15.
    compareRows(r.table, {
                             kEmptyStart,
                             {"05.03.26", "", "51", "60", "10,00", "", "10,00", "", "", "", "{A}"},
                             {"07.03.26", "", "51", "51", "5,00", "5,00", "10,00", "", "", "", "{C}"},
                             {"Обороты", "", "", "", "15,00", "5,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "10,00", "", "", "", "", "", ""},
                         });
}

void TestReportCorr::accountAgainstCounterparty() {
    // The counterparty need not stand on the account's side.
    TJournalList list;
    // In {A} the account is on the debit side and the counterparty on the credit side, in {B} the
    // other way round, and both are listed. The last two touch 51 without counterparty 5 and are
    // left out.
    fill(list, {
                   {.date = "05.03.2026", .debet = 51, .credit = 62, .sum = 40, .analitCredit = 5, .id = "{A}"},
                   {.date = "06.03.2026", .debet = 62, .credit = 51, .sum = 15, .analitDebet = 5, .id = "{B}"},
                   {.date = "07.03.2026", .debet = 51, .credit = 62, .sum = 99},
                   {.date = "08.03.2026", .debet = 51, .credit = 62, .sum = 98, .analitCredit = 7},
               });
    const auto r = corr(list, 2, "51", "5");
    QCOMPARE(r.caption, QStringLiteral("Обороты по счету 51"));
    QCOMPARE(r.corrDest, QStringLiteral("в корреспонденции контрагента 5"));
    QCOMPARE(r.commentDest, QStringLiteral("\" Ромашка ООО\""));
    // The sign follows account 51: its debit gives +40, its credit -15, which leaves 25.
    compareRows(r.table, {
                             kEmptyStart,
                             {"05.03.26", "", "51", "62", "40,00", "", "40,00", "", "5", "", "{A}"},
                             {"06.03.26", "", "62", "51", "", "15,00", "25,00", "5", "", "", "{B}"},
                             {"Обороты", "", "", "", "40,00", "15,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "25,00", "", "", "", "", "", ""},
                         });
}

void TestReportCorr::counterpartyAgainstAccount() {
    // The account's side decides debit and credit; with only "дебетовые" the posting is listed (the
    // counterparty is on the debit side) but is a credit, which that flag does not turn over.
    TJournalList list;
    fill(list, {
                   {.date = "20.02.2026", .debet = 51, .credit = 60, .sum = 3, .analitDebet = 5},
                   {.date = "05.03.2026", .debet = 60, .credit = 51, .sum = 12, .analitDebet = 5, .id = "{A}"},
                   {.date = "06.03.2026", .debet = 51, .credit = 60, .sum = 7, .analitCredit = 5, .id = "{B}"},
               });
    // {B} has counterparty 5 on the credit side, so the debit flag leaves it out of the list.
    const auto d = corr(list, 3, "5", "51", {.debit = true, .credit = false});
    QCOMPARE(d.caption, QStringLiteral("Обороты по контрагенту 5 дебетовые"));
    QCOMPARE(d.comment, QStringLiteral("\" Ромашка ООО\""));
    QCOMPARE(d.corrDest, QStringLiteral("в корреспонденции счета 51"));
    QCOMPARE(d.commentDest, QStringLiteral("\" Касса\""));
    // {A} shows its 12 in the credit column, but neither the turnover nor the balance takes it:
    // the balance stays at the opening 3. A row's amounts therefore need not add up to the
    // turnovers here.
    compareRows(d.table, {
                             {"На начало", "", "", "", "3,00", "", "", "", "", "", ""},
                             {"05.03.26", "", "60", "51", "", "12,00", "3,00", "5", "", "", "{A}"},
                             {"Обороты", "", "", "", "0,00", "0,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "3,00", "", "", "", "", "", ""},
                         });
    // With both flags the same row counts: 3 - 12 = -9, and then {B} debits 51, so -9 + 7 = -2.
    compareRows(corr(list, 3, "5", "51").table,
                {
                    {"На начало", "", "", "", "3,00", "", "", "", "", "", ""},
                    {"05.03.26", "", "60", "51", "", "12,00", "-9,00", "5", "", "", "{A}"},
                    {"06.03.26", "", "51", "60", "7,00", "", "-2,00", "", "5", "", "{B}"},
                    {"Обороты", "", "", "", "7,00", "12,00", "", "", "", "", ""},
                    {"На конец", "", "", "", "", "2,00", "", "", "", "", ""},
                });
}

void TestReportCorr::counterpartyAgainstCounterparty() {
    TJournalList list;
    fill(list, {
                   {.date = "05.03.2026",
                    .debet = 60,
                    .credit = 62,
                    .sum = 9,
                    .analitDebet = 5,
                    .analitCredit = 5,
                    .id = "{A}"},
                   {.date = "06.03.2026",
                    .debet = 60,
                    .credit = 62,
                    .sum = 4,
                    .analitDebet = 7,
                    .analitCredit = 5,
                    .id = "{B}"},
               });
    // Counterparty 5 against itself: {A} has it on both sides. {B} has it on the credit side only,
    // so the debit flag leaves it out.
    const auto r = corr(list, 4, "5", "5", {.debit = true, .credit = false});
    QCOMPARE(r.caption, QStringLiteral("Обороты по контрагенту 5 дебетовые"));
    QCOMPARE(r.corrDest, QStringLiteral("в корреспонденции контрагента 5"));
    // The row prints 9 on both sides, but only the debit is turned over, giving 9 and 0. This is
    // unlike mode 1, where a posting with the account on both sides turns over both whatever the
    // flags.
    compareRows(r.table, {
                             kEmptyStart,
                             {"05.03.26", "", "60", "62", "9,00", "9,00", "9,00", "5", "5", "", "{A}"},
                             {"Обороты", "", "", "", "9,00", "0,00", "", "", "", "", ""},
                             {"На конец", "", "", "", "9,00", "", "", "", "", "", ""},
                         });
    // Here 7 has to be the other side, which only {B} meets. Its credit of 5 makes the balance -4,
    // shown in the closing as 4 under credit.
    compareRows(corr(list, 4, "5", "7").table,
                {
                    kEmptyStart,
                    {"06.03.26", "", "60", "62", "", "4,00", "-4,00", "7", "5", "", "{B}"},
                    {"Обороты", "", "", "", "0,00", "4,00", "", "", "", "", ""},
                    {"На конец", "", "", "", "", "4,00", "", "", "", "", ""},
                });
}

void TestReportCorr::textsAsTyped() {
    TJournalList list;
    fill(list, {{.date = "05.03.2026", .debet = 51, .credit = 60, .sum = 1, .id = "{A}"}});
    // "051" and " 60" can be read as numbers, so the report is built. The captions repeat them as
    // typed, and the names stay empty because these texts do not match the entries "51" and "60"
    // in the chart.
    const auto r = corr(list, 1, "051", " 60", {.debit = false, .credit = true});
    QCOMPARE(r.caption, QStringLiteral("Обороты по счету 051 кредитовые"));
    QCOMPARE(r.comment, QStringLiteral("\"\""));
    QCOMPARE(r.corrDest, QStringLiteral("в корреспонденции счета  60"));
    QCOMPARE(r.commentDest, QStringLiteral("\"\""));
    // The three rows are the opening, the turnovers and the closing.
    QCOMPARE(r.table.rows.size(), 3); // a debit of 51, and only "кредитовые" asked for
    // A leading blank is accepted above, a trailing one is not: the conversion throws, and the
    // message quotes the text with its blank. QFAIL is reached only if nothing was thrown.
    try {
        corr(list, 1, "51 ", "60");
        QFAIL("a trailing blank was read as a number");
    } catch (const tarvel::ConvertError& e) {
        QCOMPARE(e.text(), QStringLiteral("'51 ' не является допустимым целым числом"));
    }
}

void TestReportCorr::objectsThatNeverMeet() {
    TJournalList list;
    // Both 51 and 60 have postings, but each with 62 and not with the other, so neither the
    // opening nor the period finds anything.
    fill(list, {
                   {.date = "20.02.2026", .debet = 51, .credit = 62, .sum = 5},
                   {.date = "05.03.2026", .debet = 60, .credit = 62, .sum = 7},
               });
    compareRows(corr(list, 1, "51", "60").table, {
                                                     kEmptyStart,
                                                     {"Обороты", "", "", "", "0,00", "0,00", "", "", "", "", ""},
                                                     kEmptyEnd,
                                                 });
}

void TestReportCorr::dialogChecks_data() {
    QTest::addColumn<bool>("sourceIsAccount");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("destIsAccount");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<bool>("debit");
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("mode");
    // Neither 99 is in the chart, yet the message is about the flags, which are checked before the
    // objects.
    QTest::newRow("both off") << true << "99" << true << "99" << false << false
                              << "Следует указать дебет или кредит счета!" << 1;
    // The destination code 8 is missing as well; the source is checked first, and one message is
    // given.
    QTest::newRow("source account") << true << "52" << false << "8" << true << true
                                    << "Счет 52 в справочнике счетов отсутствует!" << 2;
    // 51 exists as an account, but with the source marked as a counterparty it is looked up in the
    // other list.
    QTest::newRow("source code") << false << "51" << true << "52" << true << false
                                 << "Код 51 в справочнике контрагентов отсутствует!" << 3;
    QTest::newRow("dest account") << false << "5" << true << "52" << false << true
                                  << "Счет 52 в справочнике счетов отсутствует!" << 3;
    QTest::newRow("dest code") << false << "7" << false << "8" << true << true
                               << "Код 8 в справочнике контрагентов отсутствует!" << 4;
    // An empty message lets the dialog go on, and "05" is accepted as code 5.
    QTest::newRow("fine") << true << "62" << false << "05" << true << true << "" << 2;
}

void TestReportCorr::dialogChecks() {
    QFETCH(bool, sourceIsAccount);
    QFETCH(QString, source);
    QFETCH(bool, destIsAccount);
    QFETCH(QString, dest);
    QFETCH(bool, debit);
    QFETCH(bool, credit);
    QFETCH(QString, message);
    QFETCH(int, mode);
    QCOMPARE(tarvel::CheckCorrespondenceReport(kChart, kCounterparties, sourceIsAccount, source, destIsAccount, dest,
                                               {.debit = debit, .credit = credit}),
             message);
    // The mode depends on the two kinds alone, so it is checked for the refused cases too: an
    // account as source gives 1 or 2, a counterparty 3 or 4, and the even modes have a
    // counterparty as destination.
    QCOMPARE(tarvel::CorrespondenceModeOf(sourceIsAccount, destIsAccount), mode);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestReportCorr)
#include "tst_report_corr.moc"
