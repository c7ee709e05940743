/*
 * Checks the turnover balance sheet, cell by cell, on small journals written out in each test. A
 * test fills a list of postings and passes it with a chart to sheet(), which builds the table from
 * the whole records and also from their figures on one to four parts, and compares the results.
 * The rows that come back are then compared with literal text, so rounding, number format and the
 * placing of balances are all pinned. The number of parts is a setting shared by the whole
 * process, so the code that changes it also puts it back.
 */
#include "tst_report_common.h"

#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/PartedRead.h"

#include <QLocale>
#include <QScopeGuard>

#include <vector>

using namespace reporttest;
using testutil::Posting;

namespace {

// The figures of the list's records in the list's order, as a load lays them out.
TJournalFigures figuresOf(const TJournalList& list) {
    tarvel::HugeVector<double> dates;
    tarvel::HugeVector<TPostingFigures> figures;
    tarvel::HugeVector<std::uint32_t> order;
    for (const TJournalRecord* r : list) {
        // Taken before the date is appended, so the entry is the index that this record's date and
        // figures are about to get: 0 for the first, 1 for the second. The three vectors must grow
        // together.
        order.push_back(std::uint32_t(dates.size()));
        dates.push_back(r->Data);
        figures.push_back(TPostingFigures::of(*r));
    }
    TJournalFigures journal;
    journal.assign(std::move(dates), std::move(figures), std::move(order));
    return journal;
}

// The sheet from the whole records; the one from their figures alone, summed on one thread and on
// several, must be the same, or the test fails.
tarvel::ReportResult sheet(const TJournalList& list, const QStringList& chart) {
    const TJournalFigures journal = figuresOf(list);
    // Set up before the first change of the setting, because a build may throw (a bad chart line,
    // a sum out of range) and the tests that follow would otherwise inherit its number of parts.
    // Zero goes back to the machine's own choice.
    const auto machineParts = qScopeGuard([] { tarvel::setLoadParts(0); });
    std::vector<tarvel::ReportResult> fromFigures;
    // The message of the comparison below names the parts as index + 1, so this list has to stay
    // 1, 2, 3 and so on without gaps.
    for (const int parts : {1, 2, 3, 4}) {
        tarvel::setLoadParts(parts);
        fromFigures.push_back(tarvel::BuildTurnoverBalanceSheet(journal, start(), end(), chart));
    }
    tarvel::ReportResult r = tarvel::BuildTurnoverBalanceSheet(list, start(), end(), chart);
    // qCompare is called directly because the QCOMPARE macro returns without a value on failure,
    // which a function with a result can't do. A mismatch marks the test as failed, yet the
    // records' sheet is still returned and the caller goes on.
    for (size_t i = 0; i < fromFigures.size(); ++i)
        QTest::qCompare(fromFigures[i].table.rows, r.table.rows,
                        QByteArray("sheet from figures in " + QByteArray::number(i + 1) + " parts").constData(),
                        "sheet from records", __FILE__, __LINE__);
    return r;
}

} // namespace

class TestReportSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function, so the US locale set by one of them doesn't
    // reach the next, whose expected texts have a decimal comma.
    void init() { testutil::useRussianLocale(); }
    void periodBoundsAndMarkedRecords();
    void debitAndCreditBalancesAreTotalledApart();
    void sameAccountOnBothSides();
    void chartNumbersNoRecordCanCarry();
    void zeroIsWrittenLiterally();
    void emptyChart();
    void chartLineThatIsNoNumber();
    void everyAdditionIsRounded();
    void sumBeyondTheFormatThrows();
};

// The last second before the period goes to the opening balance (10) and its last second still
// counts as turnover: 20 + 40 = 60, closing 70. The marked 1000 and the 80 of 1 April appear
// nowhere.
void TestReportSheet::periodBoundsAndMarkedRecords() {
    TJournalList list;
    fill(list, {
                   {.date = QStringLiteral("28.02.2026 23:59:59"), .debet = 51, .credit = 60, .sum = 10},
                   {.date = QStringLiteral("01.03.2026"), .debet = 51, .credit = 60, .sum = 20},
                   {.date = QStringLiteral("15.03.2026"), .debet = 51, .credit = 60, .sum = 1000, .deleted = true},
                   {.date = QStringLiteral("31.03.2026 23:59:59"), .debet = 51, .credit = 60, .sum = 40},
                   {.date = QStringLiteral("01.04.2026"), .debet = 51, .credit = 60, .sum = 80},
               });
    const auto r = sheet(list, {QStringLiteral("51 = Касса"), QStringLiteral("60 = Поставщики")});
    QCOMPARE(r.title, QStringLiteral("Тарвел+ оборотно - сальдовая ведомость"));
    QCOMPARE(r.caption, QStringLiteral("Оборотно - сальдовая ведомость"));
    QCOMPARE(r.groupHeader, (QStringList{QStringLiteral("Счет"), QStringLiteral("Начальное сальдо"),
                                         QStringLiteral("Обороты за период"), QStringLiteral("Конечное сальдо")}));
    QCOMPARE(r.table.header, (QStringList{"", "Дебет", "Кредит", "Дебет", "Кредит", "Дебет", "Кредит"}));
    QVERIFY(r.table.hiddenColumns.isEmpty());
    compareRows(r.table, {
                             {"51", "10,00", "0,00", "60,00", "0,00", "70,00", "0,00"},
                             {"60", "0,00", "10,00", "0,00", "60,00", "0,00", "70,00"},
                             {"Всего", "10,00", "10,00", "60,00", "60,00", "70,00", "70,00"},
                         });
}

// An account's balance is netted first and then stands on one side only: account 3 has 100 - 30 =
// 70 in debit, account 4 has 30 - 100, so 70 in credit. The totals add each side separately, 50 +
// 70 = 120 and 20 + 70 = 90, and needn't agree, since 99 has no row.
void TestReportSheet::debitAndCreditBalancesAreTotalledApart() {
    TJournalList list;
    // 99 is not in the chart; counterparty codes play no part.
    fill(list, {
                   {.date = QStringLiteral("10.02.2026"), .debet = 1, .credit = 99, .sum = 50, .analitDebet = 5},
                   {.date = QStringLiteral("10.02.2026"), .debet = 99, .credit = 2, .sum = 20, .analitCredit = 5},
                   {.date = QStringLiteral("11.02.2026"), .debet = 3, .credit = 99, .sum = 100},
                   {.date = QStringLiteral("11.02.2026"), .debet = 99, .credit = 3, .sum = 30},
                   {.date = QStringLiteral("12.02.2026"), .debet = 4, .credit = 99, .sum = 30},
                   {.date = QStringLiteral("12.02.2026"), .debet = 99, .credit = 4, .sum = 100},
                   {.date = QStringLiteral("05.03.2026"), .debet = 99, .credit = 99, .sum = 500},
               });
    const auto r = sheet(list, {"1 = a", "2 = b", "3 = c", "4 = d"});
    compareRows(r.table, {
                             {"1", "50,00", "0,00", "0,00", "0,00", "50,00", "0,00"},
                             {"2", "0,00", "20,00", "0,00", "0,00", "0,00", "20,00"},
                             {"3", "70,00", "0,00", "0,00", "0,00", "70,00", "0,00"},
                             {"4", "0,00", "70,00", "0,00", "0,00", "0,00", "70,00"},
                             {"Всего", "120,00", "90,00", "0,00", "0,00", "120,00", "90,00"},
                         });
}

// A posting from 51 to 51 counts in both turnovers and leaves the balance alone: 25 + 5 - 5 = 25.
void TestReportSheet::sameAccountOnBothSides() {
    TJournalList list;
    fill(list, {
                   {.date = QStringLiteral("20.02.2026"), .debet = 51, .credit = 90, .sum = 25},
                   {.date = QStringLiteral("10.03.2026"), .debet = 51, .credit = 51, .sum = 5},
               });
    compareRows(sheet(list, {"51 = Касса"}).table, {
                                                       {"51", "25,00", "0,00", "5,00", "5,00", "25,00", "0,00"},
                                                       {"Всего", "25,00", "0,00", "5,00", "5,00", "25,00", "0,00"},
                                                   });
}

// The rows 70000 and -3 must stay at zero although postings exist on 4464 and 65533. The total
// adds rows, not postings, so the doubled account 1 gives 7,50 + 7,50 = 15,00.
void TestReportSheet::chartNumbersNoRecordCanCarry() {
    TJournalList list;
    // 70000 and -3 would be 4464 and 65533 if they were cut to 16 bits.
    fill(list, {
                   {.date = QStringLiteral("10.03.2026"), .debet = 1, .credit = 4464, .sum = 7.5},
                   {.date = QStringLiteral("11.03.2026"), .debet = 65533, .credit = 900, .sum = 1},
               });
    // Two lines of the same number each collect the postings; "01" is written as 1.
    const auto r = sheet(list, {"01 = a", "1 = b", "4464 = c", "70000 = d", " -3 = e"});
    compareRows(r.table, {
                             {"1", "0,00", "0,00", "7,50", "0,00", "7,50", "0,00"},
                             {"1", "0,00", "0,00", "7,50", "0,00", "7,50", "0,00"},
                             {"4464", "0,00", "0,00", "0,00", "7,50", "0,00", "7,50"},
                             {"70000", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
                             {"-3", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
                             {"Всего", "0,00", "0,00", "15,00", "7,50", "15,00", "7,50"},
                         });
}

// Under a US locale the turnovers and the total row follow the locale ("0.00"), while an empty
// side of an account's balance keeps the fixed text "0,00".
void TestReportSheet::zeroIsWrittenLiterally() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TJournalList list;
    fill(list, {{.date = QStringLiteral("10.03.2026"), .debet = 6, .credit = 7, .sum = 1234.5}});
    compareRows(sheet(list, {"5 = x", "6 = y"}).table,
                {
                    {"5", "0,00", "0,00", "0.00", "0.00", "0,00", "0,00"},
                    {"6", "0,00", "0,00", "1,234.50", "0.00", "1,234.50", "0,00"},
                    {"Всего", "0.00", "0.00", "1,234.50", "0.00", "1,234.50", "0.00"},
                });
}

// Without chart lines the posting on 6 and 7 has no row to fall in; the header's seven columns and
// a total row of zeros remain.
void TestReportSheet::emptyChart() {
    TJournalList list;
    fill(list, {{.date = QStringLiteral("10.03.2026"), .debet = 6, .credit = 7, .sum = 3}});
    const auto r = sheet(list, {});
    QCOMPARE(r.table.columnCount(), 7);
    compareRows(r.table, {{"Всего", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}});
}

void TestReportSheet::chartLineThatIsNoNumber() {
    TJournalList list;
    try {
        sheet(list, {"51 = Касса", "5x = Брак"});
        QFAIL("no conversion error");
    } catch (const tarvel::ConvertError& e) {
        QCOMPARE(e.text(), QStringLiteral("'5x' не является допустимым целым числом"));
    }
    // All digits, but far beyond a 32-bit int (2147483647): this is a conversion error as well,
    // not a number cut to fit.
    QVERIFY_THROWS_EXCEPTION(tarvel::ConvertError, sheet(list, {"99999999999 = много"}));
}

void TestReportSheet::everyAdditionIsRounded() {
    // Near 2^33 the amounts are multiples of 1/64: each 0,01 added rounds up to 1/64, so four of them
    // make 0,0625, where the exact sum would be 0,04.
    TJournalList list;
    fill(list, {{.date = QStringLiteral("02.03.2026"), .debet = 51, .credit = 90, .sum = 8589934592.0}});
    // The small amounts must come after the big one and be added singly. Summed first, they would
    // bring 0,04, which is 2.56 steps of 1/64 and rounds to 3/64, shown as 592,05 instead of
    // 592,06. The same text from several parts therefore shows that the split doesn't change the
    // order of additions.
    for (int i = 0; i < 4; ++i)
        list.append(testutil::record({.date = QStringLiteral("03.03.2026"), .debet = 51, .credit = 90, .sum = 0.01}));
    const QString big = "8" + nb + "589" + nb + "934" + nb + "592,06";
    compareRows(sheet(list, {"51 = a"}).table, {
                                                   {"51", "0,00", "0,00", big, "0,00", big, "0,00"},
                                                   {"Всего", "0,00", "0,00", big, "0,00", big, "0,00"},
                                               });
}

void TestReportSheet::sumBeyondTheFormatThrows() {
    // The largest amount is about 1,7e38: two of 1e38 on one account are beyond it, before the period and in it.
    for (const QString& date : {QStringLiteral("10.02.2026"), QStringLiteral("10.03.2026")}) {
        TJournalList list;
        // Each amount fits by itself; only their sum on 51, 2e38, doesn't. The credits go to two
        // accounts, so 51 is the only one to run over.
        fill(list, {{.date = date, .debet = 51, .credit = 90, .sum = 1e38},
                    {.date = date, .debet = 51, .credit = 91, .sum = 1e38}});
        QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError, sheet(list, {"51 = a"}));
        // Summed on threads, the chain that runs over ends the sheet the same way.
        const TJournalFigures journal = figuresOf(list);
        const auto machineParts = qScopeGuard([] { tarvel::setLoadParts(0); });
        for (const int parts : {2, 4}) {
            tarvel::setLoadParts(parts);
            QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError,
                                     tarvel::BuildTurnoverBalanceSheet(journal, start(), end(), {"51 = a"}));
        }
    }
}

QTEST_APPLESS_MAIN(TestReportSheet)
#include "tst_report_sheet.moc"
