/*
 * Builds the training database and checks it as a bookkeeper would: accounts exist, totals agree,
 * taxes match their rates and closed accounts end at zero. ReadTrainingData() parses the text
 * files, PlaceTrainingPostings() turns them into dated records for one quarter, and
 * WriteTrainingDatabase() or CreateTrainingDatabase() writes the folder. Some tests use the
 * shipped files from TARVEL_TRAINING_DIR, others write small source files of their own to isolate
 * one rule. Amounts are compared in whole kopecks, so that binary fractions cannot blur a check.
 * The last tests cover refusal: a folder that already holds a journal with records must stay as it
 * was.
 */
#include "CliRun.h"
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/Loading.h"
#include "ledger/ReferenceLists.h"
#include "maintenance/TrainingDatabase.h"
#include "reports/ReportTables.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tarvel;

class TestTraining : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Texts such as 0,00 are compared literally below and need the decimal comma.
    void initTestCase() { testutil::useRussianLocale(); }
    void shippedDatabaseLoadsAndBalances_data();
    void shippedDatabaseLoadsAndBalances();
    void taxesFollowTheRatesOfTheirDates_data();
    void taxesFollowTheRatesOfTheirDates();
    void rateTable_data();
    void rateTable();
    void quarterStart_data();
    void quarterStart();
    void periodsOfTheFirstStart();
    void placementKeepsTheDayOrderAndClampsTheDay();
    void balanceAmountsCloseAndTurnRound();
    void badLines_data();
    void badLines();
    void refusesAJournalWithRecords();
    void createReadsTheFilesFirst();
    void initTrainingFromTheCommandLine();
};

namespace {

// The shipped training database made into `dir` for a quarter that begins at `start`.
void makeTraining(const QString& dir, const QDate& start) {
    ScriptedDialogs dialogs;
    // All source files are read before anything is written, so an error in them leaves the target
    // empty.
    WriteTrainingDatabase(ReadTrainingData(QStringLiteral(TARVEL_TRAINING_DIR)), dir + QLatin1Char('/'), start,
                          dialogs);
    QVERIFY(dialogs.entries.isEmpty());
}

// Returns the last row of the turnover sheet. Cells 1 and 2 are the opening debit and credit, 3
// and 4 the turnovers, 5 and 6 the closing balance. kEndOfDay is added so that postings made
// during the last day are counted.
QStringList sheetTotals(const TJournalList& journal, const QDate& from, const QDate& to, const QStringList& chart) {
    const ReportResult sheet =
        BuildTurnoverBalanceSheet(journal, dateToDateTime(from), dateToDateTime(to) + kEndOfDay, chart);
    return sheet.table.rows.last();
}

QString sheetRowOf(const TJournalList& journal, const QDate& from, const QDate& to, const QStringList& chart,
                   const QString& account) {
    const ReportResult sheet =
        BuildTurnoverBalanceSheet(journal, dateToDateTime(from), dateToDateTime(to) + kEndOfDay, chart);
    for (const QStringList& row : sheet.table.rows) {
        if (row.at(0) == account)
            return row.join(QLatin1Char('|'));
    }
    // An account without a row gives an empty string. Split by the caller it has one part and not
    // seven, so the size check there fails before any cell is read.
    return {};
}

// Amounts have binary fractions, and 0.29 times 100 can come out just under 29. Rounding, not
// cutting, gives the right kopeck.
qint64 kopecks(const TJournalRecord& r) {
    return qint64(std::llround(double(r.sum().toLongDouble() * 100)));
}

// The records the shipped base places for the quarter of `today`.
std::vector<TJournalRecord> shippedRecords(const QDate& today) {
    return PlaceTrainingPostings(ReadTrainingData(QStringLiteral(TARVEL_TRAINING_DIR)), TrainingQuarterStart(today));
}

// The rates of the law, written out here rather than read from the shipped table.
int vatPercent(const QDate& d) {
    // The day of the change already has the new rate: 31.12.2018 gives 18, 01.01.2019 gives 20.
    return d < QDate(2019, 1, 1) ? 18 : d < QDate(2026, 1, 1) ? 20 : 22;
}
int profitTaxPercent(const QDate& d) {
    return d < QDate(2025, 1, 1) ? 20 : 25;
}
// Rounds half a kopeck up in whole numbers: 1003 at 18 % is 180.54, computed as (18054 + 50) / 100
// = 181. This holds for bases of zero or more, which the tests pass.
qint64 percentOf(qint64 base, int percent) {
    return (base * percent + 50) / 100;
}

// The "todays" the shipped base is tried for: one in each quarter, the old rates, the change of each rate,
// fourth quarters and a leap February.
void addTodays() {
    QTest::addColumn<QDate>("today");
    QTest::newRow("02.01.27: IV 2026, year end") << QDate(2027, 1, 2);
    QTest::newRow("15.05.27: I 2027") << QDate(2027, 5, 15);
    QTest::newRow("01.07.27: II 2027") << QDate(2027, 7, 1);
    QTest::newRow("31.10.26: III 2026") << QDate(2026, 10, 31);
    QTest::newRow("10.03.26: IV 2025, 20 % VAT, year end") << QDate(2026, 3, 10);
    QTest::newRow("20.04.25: I 2025, profit tax 25 %") << QDate(2025, 4, 20);
    QTest::newRow("15.02.25: IV 2024, both 20 %, year end") << QDate(2025, 2, 15);
    QTest::newRow("01.04.28: I 2028, leap February") << QDate(2028, 4, 1);
}

} // namespace

void TestTraining::shippedDatabaseLoadsAndBalances_data() {
    addTodays();
}

// Writes the shipped database for the quarter before today, loads it back through the normal
// loaders and checks it in widening steps: single records, totals of the quarter, each month, then
// balances after each posting.
void TestTraining::shippedDatabaseLoadsAndBalances() {
    QFETCH(QDate, today);
    QTemporaryDir dir;
    // The day before the first day of the next quarter, which is right for months of any length.
    const QDate start = TrainingQuarterStart(today), end = start.addMonths(3).addDays(-1);
    // Quarters begin in months 1, 4, 7 and 10, which all leave 1 when divided by 3.
    QCOMPARE(start.month() % 3, 1);
    // The quarter must be over, so that no training posting is dated in the future.
    QVERIFY(end < today);
    makeTraining(dir.path(), start);
    const QString data = dir.path() + QLatin1Char('/');

    QStringList chart, analits;
    QVERIFY(LoadPlanCount(chart, data + kPlanCountFileName));
    QVERIFY(LoadAnalitPlan(analits, data + kAnalitPlanFileName));
    QVERIFY(chart.size() >= 20);
    QVERIFY(analits.size() >= 12);
    QCOMPARE(FindAccount(chart, QStringLiteral("51")) >= 0, true);
    QCOMPARE(LineDescription(chart.at(FindAccount(chart, QStringLiteral("90")))), QStringLiteral("Продажи"));

    TJournalList journal;
    ScriptedDialogs dialogs;
    QString error;
    // The bounds are exactly those of the quarter; the counts and totals below rest on the records
    // loaded within them.
    QCOMPARE(LoadJournal(journal, data + kJournalFileName, dateToDateTime(start), dateToDateTime(end) + kEndOfDay,
                         LoadMode::All, dialogs, &error),
             LoadResult::Loaded);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(journal.count() >= 200);
    QSet<QString> ids;
    for (const TJournalRecord* r : journal) {
        QVERIFY(!r->deleted());
        QVERIFY2(AccountExists(chart, QString::number(r->Debet)), qPrintable(QString::number(r->Debet)));
        QVERIFY2(AccountExists(chart, QString::number(r->Credit)), qPrintable(QString::number(r->Credit)));
        // Code 0 means the posting names no counterparty on that side and needs no entry in the
        // list.
        for (const quint16 code : {r->AnalitDebet, r->AnalitCredit})
            QVERIFY2(code == 0 || AnalitExists(analits, QString::number(code)), qPrintable(QString::number(code)));
        QVERIFY(dateOf(r->Data) >= start && dateOf(r->Data) <= end);
        QVERIFY(!r->NumDoc.text().isEmpty() && !r->Comment.text().isEmpty());
        QCOMPARE(r->User.text(), kTrainingUser);
        ids.insert(r->ID.text());
    }
    // A set drops duplicates, so equal sizes mean no two records share an ID.
    QCOMPARE(ids.size(), journal.count());

    // The quarter starts from nothing, so every pair of totals must agree.
    const QStringList total = sheetTotals(journal, start, end, chart);
    QCOMPARE(total.at(0), QStringLiteral("Всего"));
    QCOMPARE(total.at(1), QStringLiteral("0,00"));
    QCOMPARE(total.at(2), QStringLiteral("0,00"));
    // Debit and credit turnovers are compared as texts, which agree once both are rounded to the
    // kopeck.
    QCOMPARE(total.at(3), total.at(4));
    QCOMPARE(total.at(5), total.at(6));
    // Without this a journal of no postings would pass the comparisons above, as zero equals zero.
    QVERIFY(total.at(3) != QStringLiteral("0,00"));

    // Each month's sales and selling expenses are closed into profit and loss at its end, so that the
    // next month opens with nothing on 90 and 44; each month's sheet balances too.
    for (const QDate& month : {start, start.addMonths(1), start.addMonths(2)}) {
        // Stepping back from the next month finds 28 or 29 February without a special case.
        const QDate last = month.addMonths(1).addDays(-1);
        const QStringList monthTotal = sheetTotals(journal, month, last, chart);
        QCOMPARE(monthTotal.at(1), monthTotal.at(2));
        QCOMPARE(monthTotal.at(3), monthTotal.at(4));
        QCOMPARE(monthTotal.at(5), monthTotal.at(6));
        for (const QString& account : {QStringLiteral("90"), QStringLiteral("44"), QStringLiteral("91")}) {
            const QStringList row = sheetRowOf(journal, month, last, chart, account).split(QLatin1Char('|'));
            QCOMPARE(row.size(), 7);
            QCOMPARE(row.at(5), QStringLiteral("0,00"));
            QCOMPARE(row.at(6), QStringLiteral("0,00"));
            // A turnover shows that the account was really used and then closed, and did not just
            // stay empty.
            QVERIFY(row.at(3) != QStringLiteral("0,00"));
        }
    }

    // No cash, bank, goods or materials balance goes negative at any moment, and the prepaid insurance
    // is written off in three equal parts, nothing left.
    QHash<quint16, qint64> balance;
    QList<qint64> insurance;
    for (const TJournalRecord* r : journal) {
        // Debit adds and credit subtracts, in the order the journal holds the records. The check
        // runs after each one, so money spent before it arrives fails even if the day ends in
        // balance.
        balance[r->Debet] += kopecks(*r);
        balance[r->Credit] -= kopecks(*r);
        for (const quint16 account : {50, 51, 41, 10})
            QVERIFY2(balance.value(account) >= 0, qPrintable(QStringLiteral("%1 on %2: %3")
                                                                 .arg(account)
                                                                 .arg(formatDateTime(r->Data))
                                                                 .arg(balance.value(account))));
        // Each credit of 97 is one monthly write-off, so three equal parts are expected for the
        // quarter.
        if (r->Credit == 97)
            insurance << kopecks(*r);
    }
    QCOMPARE(insurance.size(), 3);
    QCOMPARE(balance.value(97), 0);
    QCOMPARE(insurance.at(0), insurance.at(1));
    QCOMPARE(insurance.at(1), insurance.at(2));
    // Input VAT is all deducted; no tax sits on an undivided 68.
    QCOMPARE(balance.value(19), 0);
    // The loop above enters each account it meets into the hash, so a missing key proves that no
    // posting used plain 68. value() only reads and adds no key.
    QVERIFY(!balance.contains(68));
    // Negative is a credit balance: these taxes are still owed when the quarter ends.
    QVERIFY(balance.value(6801) < 0 && balance.value(6802) < 0 && balance.value(6804) < 0);

    // Each employee is paid twice a month: the advance and the rest of the month before.
    QHash<quint16, int> paidInMonth2;
    for (const TJournalRecord* r : journal) {
        // Counts transfers from the bank to wages in the second month, by employee code. The first
        // month would not do, as the quarter starts from nothing and has no earlier month to pay
        // for.
        if (r->Debet == 70 && r->Credit == 51 && dateOf(r->Data).month() == start.addMonths(1).month())
            ++paidInMonth2[r->AnalitDebet];
    }
    QCOMPARE(paidInMonth2.size(), 3);
    for (const int n : paidInMonth2)
        QCOMPARE(n, 2);
}

void TestTraining::taxesFollowTheRatesOfTheirDates_data() {
    addTodays();
}

// Recomputes VAT and profit tax from the placed records, with the rates and rounding defined above
// and not those of the tested code. It relies on the order of the records, since the base of a VAT
// line is found in the record before it.
void TestTraining::taxesFollowTheRatesOfTheirDates() {
    QFETCH(QDate, today);
    const std::vector<TJournalRecord> records = shippedRecords(today);
    const QDate quarterEnd = TrainingQuarterStart(today).addMonths(3).addDays(-1);
    const bool fourth = quarterEnd.month() == 12;

    // VAT of every sale and purchase is its base's to the kopeck at the rate of its date. The base is the
    // line of the same document before the VAT: the revenue net of VAT, the goods or services.
    int sales = 0, purchases = 0;
    // Starts at 1 because the body looks back one record.
    for (size_t i = 1; i < records.size(); ++i) {
        const TJournalRecord& r = records[i];
        const TJournalRecord& before = records[i - 1];
        const QDate date = dateOf(r.Data);
        const QString vatText = QStringLiteral("НДС %1% с продажи").arg(vatPercent(date));
        if (r.Debet == 90 && r.Credit == 6802) {
            QCOMPARE(before.Debet, quint16(62));
            QCOMPARE(before.NumDoc.text(), r.NumDoc.text());
            // The revenue line includes VAT, so the tax is taken off first: from 122.00 with 22.00
            // VAT the base is 100.00, and 22 % of that must be 22.00 again.
            QCOMPARE(kopecks(r), percentOf(kopecks(before) - kopecks(r), vatPercent(date)));
            QVERIFY2(r.Comment.text().contains(vatText), qPrintable(r.Comment.text()));
            ++sales;
        } else if (r.Debet == 19) {
            QCOMPARE(before.NumDoc.text(), r.NumDoc.text());
            // A purchase line is already net of VAT, so here the amount of the record before is
            // the base as it stands.
            QCOMPARE(kopecks(r), percentOf(kopecks(before), vatPercent(date)));
            ++purchases;
        }
    }
    // The checks above run only where such lines occur; these minimums show that they did.
    QVERIFY(sales >= 30 && purchases >= 20);

    // The profit tax of the quarter under its own document, at the rate of the quarter's last day, on the
    // profit closed to 99; after a fourth quarter the net profit moves to 84 and 99 is zero.
    qint64 profit = 0, tax = 0, reformed = 0;
    int taxPostings = 0;
    for (const TJournalRecord& r : records) {
        // Profit is what other accounts credit to 99, less what they debit. Postings of 99 with
        // 6804 and 84 are left out, because the tax and the transfer of net profit are results of
        // this sum and not parts of it.
        if (r.Credit == 99 && r.Debet != 6804)
            profit += kopecks(r);
        if (r.Debet == 99 && r.Credit != 6804 && r.Credit != 84)
            profit -= kopecks(r);
        if (r.Debet == 99 && r.Credit == 6804) {
            ++taxPostings;
            tax = kopecks(r);
            // The whole tax is booked on the last day of the quarter, whose date also decides the
            // rate.
            QCOMPARE(dateOf(r.Data), quarterEnd);
            QCOMPARE(r.NumDoc.text(), QStringLiteral("Бух. справка-расчет"));
            QCOMPARE(r.Comment.text(),
                     QStringLiteral("Начислен налог на прибыль %1% за квартал").arg(profitTaxPercent(quarterEnd)));
        }
        if (r.Debet == 99 && r.Credit == 84) {
            QCOMPARE(dateOf(r.Data), quarterEnd);
            reformed += kopecks(r);
        }
        // A debit of 84 would mean a loss was transferred, and the shipped data must end in
        // profit.
        QVERIFY(r.Debet != 84);
    }
    QCOMPARE(taxPostings, 1);
    // Must hold before the next line, as percentOf() rounds correctly only from zero up.
    QVERIFY(profit > 0);
    QCOMPARE(tax, percentOf(profit, profitTaxPercent(quarterEnd)));
    QCOMPARE(reformed, fourth ? profit - tax : 0);
    qint64 on99 = 0;
    for (const TJournalRecord& r : records)
        on99 += (r.Debet == 99 ? kopecks(r) : 0) - (r.Credit == 99 ? kopecks(r) : 0);
    // Credits count as negative here. A profit of 1000 with tax of 250 leaves -750 on 99 after an
    // ordinary quarter, and 0 once a fourth quarter has moved the 750 to 84.
    QCOMPARE(on99, fourth ? 0 : -(profit - tax));
}

// Pairs of days on either side of each change, plus a date far ahead to show that the last rate
// has no end.
void TestTraining::rateTable_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("vat");
    QTest::addColumn<int>("profitTax");
    QTest::newRow("31.12.18") << QDate(2018, 12, 31) << 18 << 20;
    QTest::newRow("01.01.19") << QDate(2019, 1, 1) << 20 << 20;
    QTest::newRow("31.12.24") << QDate(2024, 12, 31) << 20 << 20;
    QTest::newRow("01.01.25") << QDate(2025, 1, 1) << 20 << 25;
    QTest::newRow("31.12.25") << QDate(2025, 12, 31) << 20 << 25;
    QTest::newRow("01.01.26") << QDate(2026, 1, 1) << 22 << 25;
    QTest::newRow("30.06.40") << QDate(2040, 6, 30) << 22 << 25;
}

void TestTraining::rateTable() {
    QFETCH(QDate, date);
    QFETCH(int, vat);
    QFETCH(int, profitTax);
    const TrainingData data = ReadTrainingData(QStringLiteral(TARVEL_TRAINING_DIR));
    QCOMPARE(TaxRateOn(data.vatRates, date, QStringLiteral("НДС")), vat);
    QCOMPARE(TaxRateOn(data.profitTaxRates, date, QStringLiteral("налог на прибыль")), profitTax);
    try {
        // The table has no entry this early. The error must name the file, the tax and the date,
        // so that the reader can find the gap, and no rate may be assumed.
        TaxRateOn(data.vatRates, QDate(2003, 12, 31), QStringLiteral("НДС"));
        QFAIL("a date before the table has a rate");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("В файле Rates.txt учебной базы нет ставки «НДС» на 31.12.03"));
    }
    // Half a kopeck goes up; the rest is exact.
    QCOMPARE(TaxOn(25, 22), qint64(6));
    // 25 kopecks at 22 % make 5.5 and become 6, while 24 make 5.28 and become 5. The large amount
    // divides without remainder and must come out exactly.
    QCOMPARE(TaxOn(24, 22), qint64(5));
    QCOMPARE(TaxOn(10410000, 22), qint64(2290200));
}

// The result is the start of the quarter before the one today falls in, so it is always a finished
// one.
void TestTraining::quarterStart_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    QTest::newRow("mid-July") << QDate(2026, 7, 15) << QDate(2026, 4, 1);
    QTest::newRow("first day of a quarter") << QDate(2026, 7, 1) << QDate(2026, 4, 1);
    // On its last day the current quarter is not over yet, so 30 June still gives January and not
    // April.
    QTest::newRow("last day of a quarter") << QDate(2026, 6, 30) << QDate(2026, 1, 1);
    QTest::newRow("mid-May") << QDate(2027, 5, 15) << QDate(2027, 1, 1);
    // From January to March the quarter before lies in the previous year.
    QTest::newRow("across the year") << QDate(2027, 2, 10) << QDate(2026, 10, 1);
    QTest::newRow("2 January") << QDate(2027, 1, 2) << QDate(2026, 10, 1);
    QTest::newRow("31 December") << QDate(2026, 12, 31) << QDate(2026, 7, 1);
}

void TestTraining::quarterStart() {
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QCOMPARE(TrainingQuarterStart(today), start);
}

void TestTraining::periodsOfTheFirstStart() {
    // Made on 02.01.27: the quarter October-December, the report from December, both to 31.01.27.
    const TrainingPeriods p = TrainingPeriodsFor(QDate(2027, 1, 2));
    QCOMPARE(p.workStart, QDate(2026, 10, 1));
    QCOMPARE(p.reportStart, QDate(2026, 12, 1));
    QCOMPARE(p.end, QDate(2027, 1, 31));
    // The report begins with the last month of the training quarter, and both periods run to the
    // end of the month today falls in. From 15 May that is March and 31 May.
    const TrainingPeriods may = TrainingPeriodsFor(QDate(2027, 5, 15));
    QCOMPARE(may.workStart, QDate(2027, 1, 1));
    QCOMPARE(may.reportStart, QDate(2027, 3, 1));
    QCOMPARE(may.end, QDate(2027, 5, 31));
}

// Four postings ask for day 31 in months of 31, 31 and 28 days. The quarter here begins in
// December, so its months also cross into the next year.
void TestTraining::placementKeepsTheDayOrderAndClampsTheDay() {
    TrainingData data;
    const auto posting = [](int month, int day, const QString& doc) {
        TrainingPosting p;
        p.month = month;
        p.day = day;
        p.numDoc = doc;
        p.debet = 51;
        p.credit = 80;
        // 100.25 roubles; the training data counts in kopecks, the journal in roubles.
        p.kopecks = 10025;
        p.comment = QStringLiteral("Взнос");
        return p;
    };
    data.postings = {posting(1, 31, QStringLiteral("a")), posting(2, 31, QStringLiteral("b")),
                     posting(2, 31, QStringLiteral("c")), posting(3, 31, QStringLiteral("d"))};
    // A quarter from December: February of a common year has 28 days.
    const std::vector<TJournalRecord> r = PlaceTrainingPostings(data, QDate(2026, 12, 1));
    QCOMPARE(r.size(), size_t(4));
    QCOMPARE(formatDateTime(r[0].Data), QStringLiteral("31.12.26 09:00:00"));
    QCOMPARE(formatDateTime(r[1].Data), QStringLiteral("31.01.27 09:00:00"));
    // The first posting of a day gets 09:00 and the next one a minute more, which keeps b before c
    // wherever records are ordered by time.
    QCOMPARE(formatDateTime(r[2].Data), QStringLiteral("31.01.27 09:01:00"));
    QCOMPARE(formatDateTime(r[3].Data), QStringLiteral("28.02.27 09:00:00"));
    QCOMPARE(r[2].NumDoc.text(), QStringLiteral("c"));
    // The expected amount goes through Real48 too, so both sides have been rounded the same way.
    QCOMPARE(double(r[0].sum().toLongDouble()), double(Real48::fromLongDouble(100.25L).toLongDouble()));
    QVERIFY(r[0].ID.text() != r[1].ID.text());
}

// An amount written as a balance ("сальдо") is worked out from the postings placed so far, and
// debit and credit change places when the balance lies on the other side. The file gives six lines
// for one quarter, of which five become records.
void TestTraining::balanceAmountsCloseAndTurnRound() {
    QTemporaryDir dir;
    testutil::writeFile(dir.filePath(kTrainingPlanCountFile),
                        "51 = Банк\n84 = Прибыль\n90 = Продажи\n91 = Прочие\n99 = Итог\n");
    testutil::writeFile(dir.filePath(kTrainingAnalitPlanFile), "1 = Банк\n");
    testutil::writeFile(dir.filePath(kTrainingRatesFile),
                        "НДС | 01.01.2019 | 20\nналог на прибыль | 01.01.2009 | 20\n");
    // The fields are month of the quarter, day, document, debit account and counterparty, credit
    // account and counterparty, amount, comment.
    testutil::writeFile(dir.filePath(kTrainingPostingsFile), "1 | 5 | В1 | 91 | 0 | 51 | 1 | 10.01 | Комиссия\n"
                                                             "1 | 31 | С1 | 91 | 0 | 99 | 0 | сальдо 91 | Закрыт 91\n"
                                                             "2 | 5 | В2 | 51 | 1 | 91 | 0 | 30.00 | Проценты\n"
                                                             "2 | 28 | С2 | 91 | 0 | 99 | 0 | сальдо 91 | Закрыт 91\n"
                                                             "3 | 31 | С3 | 91 | 0 | 99 | 0 | сальдо 91 | Пусто\n"
                                                             "3 | 31 | Б | 51 | 0 | 84 | 0 | сальдо 51 | Банк\n");
    // Kept in a file of its own because it is used only when the quarter is the year's last.
    testutil::writeFile(dir.filePath(kTrainingYearEndFile), "3 | 31 | Г | 99 | 0 | 84 | 0 | сальдо 99 | Год\n");
    const TrainingData data = ReadTrainingData(dir.path());
    for (const QDate& quarter : {QDate(2026, 1, 1), QDate(2026, 10, 1)}) {
        const std::vector<TJournalRecord> r = PlaceTrainingPostings(data, quarter);
        // The loss of the first month turns the closing round (99 debit); the empty balance books nothing;
        // the balance of 51 counts every counterparty when the posting names none; the year's closing comes
        // only after a fourth quarter.
        const bool fourth = quarter.month() == 10;
        QCOMPARE(r.size(), size_t(fourth ? 6 : 5));
        // Written as 91 to 99, but 91 has a debit balance of 10.01 after the commission. Only a
        // credit of 91 can clear it, so the accounts are swapped.
        QCOMPARE(r[1].Debet, quint16(99));
        QCOMPARE(r[1].Credit, quint16(91));
        QCOMPARE(kopecks(r[1]), qint64(1001));
        // 91 now has a credit balance of 30.00, so the line is booked as written.
        QCOMPARE(r[3].Debet, quint16(91));
        QCOMPARE(r[3].Credit, quint16(99));
        QCOMPARE(kopecks(r[3]), qint64(3000));
        QCOMPARE(r[4].Debet, quint16(84));
        QCOMPARE(r[4].Credit, quint16(51));
        // The bank paid 10.01 and received 30.00, leaving 19.99. That is a debit balance, so 51
        // has to be credited and this line is swapped too.
        QCOMPARE(kopecks(r[4]), qint64(1999));
        QCOMPARE(r.back().Comment.text(), fourth ? QStringLiteral("Год") : QStringLiteral("Банк"));
        if (fourth) {
            // The line with the empty balance takes no minute either: the bank line is at 09:00
            // and the year's closing follows at 09:01.
            QCOMPARE(formatDateTime(r[5].Data), QStringLiteral("31.12.26 09:01:00"));
            QCOMPARE(r[5].Debet, quint16(99));
            QCOMPARE(r[5].Credit, quint16(84));
            // 99 was debited 10.01 and credited 30.00; its credit balance of 19.99 moves to 84 as
            // the line is written.
            QCOMPARE(kopecks(r[5]), qint64(1999));
        }
    }
}

// Each line breaks one rule, and the reason is a piece of the message that has to name it.
void TestTraining::badLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown account") << "1 | 1 | Д1 | 52 | 0 | 80 | 0 | 10.00 | Текст"
                                     << "счета 52 нет";
    QTest::newRow("unknown counterparty") << "1 | 1 | Д1 | 51 | 9 | 80 | 0 | 10.00 | Текст"
                                          << "контрагента 9 нет";
    QTest::newRow("fourth month") << "4 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.00 | Текст"
                                  << "месяц квартала «4»";
    QTest::newRow("too few fields") << "1 | 1 | Д1 | 51 | 0 | 80 | 10.00 | Текст"
                                    << "девять полей";
    // 51 letters, one more than a comment may have.
    QTest::newRow("long comment") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.00 | " + QString(51, QChar(u'ж'))
                                  << "длиннее 50";
    // The tick has no code in Windows-1251 and would be lost in the journal.
    QTest::newRow("outside the code page") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.00 | Взнос ✓"
                                           << "Windows-1251";
    QTest::newRow("bad amount") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10,0x | Текст"
                                << "10,0x";
    // A third decimal is refused, not rounded, so the database never holds an amount other than
    // the one written.
    QTest::newRow("a tenth of a kopeck") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.005 | Текст"
                                         << "«10.005» не число рублей";
    QTest::newRow("VAT of nothing") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | НДС 0 | Текст"
                                    << "«0» не число рублей";
    // A balance can be closed only by a posting that touches its account.
    QTest::newRow("balance of another account") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | сальдо 99 | Текст"
                                                << "счет 99 — не дебет и не кредит";
    // The place for the rate can be filled only when the amount is computed from a tax; a plain
    // amount has no rate to show.
    QTest::newRow("a rate without a tax") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.00 | Взнос {ставка}%"
                                          << "проводки без ставки";
}

void TestTraining::badLines() {
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    testutil::writeFile(dir.filePath(kTrainingPlanCountFile), "51 = Расчетные счета\n80 = Уставный капитал\n");
    testutil::writeFile(dir.filePath(kTrainingAnalitPlanFile), "# контрагенты\n1 = Иванов\n");
    testutil::writeFile(dir.filePath(kTrainingPostingsFile), "# заголовок\n\n" + line.toUtf8() + "\n");
    testutil::writeFile(dir.filePath(kTrainingYearEndFile), "");
    // The other source files are valid, so that the error can come only from the tested line.
    testutil::writeFile(dir.filePath(kTrainingRatesFile), "НДС | 01.01.2019 | 20\n");
    try {
        ReadTrainingData(dir.path());
        QFAIL("the line was accepted");
    } catch (const Error& e) {
        QVERIFY2(e.text().contains(QStringLiteral("Postings.txt, строка 3")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
    }
}

// The folder has a journal with one record and its owner's chart, but no list of counterparties.
// After the refusal both files must be unchanged and the missing one still missing, which shows
// that the check comes before the first write.
void TestTraining::refusesAJournalWithRecords() {
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    testutil::writeJournal(data + kJournalFileName, {testutil::record({QStringLiteral("01.02.2026"), 51, 80, 5})});
    testutil::writeFile(data + kPlanCountFileName, testutil::listBytes({QStringLiteral("7 = Свой")}));
    const QByteArray journal = testutil::readFile(data + kJournalFileName);
    ScriptedDialogs dialogs;
    QVERIFY_THROWS_EXCEPTION(Error, WriteTrainingDatabase(ReadTrainingData(QStringLiteral(TARVEL_TRAINING_DIR)), data,
                                                          QDate(2026, 1, 1), dialogs));
    QCOMPARE(testutil::readFile(data + kJournalFileName), journal);
    QCOMPARE(testutil::readFile(data + kPlanCountFileName), testutil::listBytes({QStringLiteral("7 = Свой")}));
    QVERIFY(!QFileInfo::exists(data + kAnalitPlanFileName));
}

void TestTraining::createReadsTheFilesFirst() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("База/"));
    ScriptedDialogs dialogs;
    // No files, or a damaged one: nothing is made.
    QTemporaryDir source;
    testutil::writeFile(source.filePath(kTrainingPlanCountFile), "51 = Банк\n");
    // First no source folder at all, then one that holds only the chart, so that reading stops at
    // AnalitPlan.txt.
    for (const QString& from : {QString(), source.path()}) {
        try {
            CreateTrainingDatabase(from, data, kJournalFileName, QDate(2027, 1, 2), dialogs);
            QFAIL("a database was made");
        } catch (const Error& e) {
            QVERIFY2(e.text().contains(from.isEmpty() ? QStringLiteral("Не найдены файлы учебной базы")
                                                      : QStringLiteral("AnalitPlan.txt")),
                     qPrintable(e.text()));
        }
        // Not even the folder may appear, or a later attempt would meet a half-made database.
        QVERIFY(!QFileInfo::exists(data));
    }

    const TrainingMade made =
        CreateTrainingDatabase(QStringLiteral(TARVEL_TRAINING_DIR), data, kJournalFileName, QDate(2027, 1, 2), dialogs);
    QCOMPARE(made.start, QDate(2026, 10, 1));
    QCOMPARE(made.end, QDate(2026, 12, 31));
    // The reported count must be that of the records really written, not of the lines in the
    // source file, since lines may book nothing.
    QCOMPARE(qsizetype(made.postings), testutil::readJournal(data + kJournalFileName).size());
    QVERIFY(QFileInfo(data + QStringLiteral("Closed")).isDir());
    QCOMPARE(TrainingMadeText(data, made),
             QStringLiteral("Учебная база создана в каталоге %1: %2 проводок с 01.10.26 по 31.12.26.\r\n\r\n"
                            "Чтобы изменять и удалять ее проводки, войдите под именем «Бухгалтер».")
                 .arg(data)
                 .arg(made.postings));
    // A second time the folder holds a database: refused, the journal as it was.
    const QByteArray journal = testutil::readFile(data + kJournalFileName);
    // Run again on the same folder, the call must fail because its own first result is there.
    QVERIFY_THROWS_EXCEPTION(Error, CreateTrainingDatabase(QStringLiteral(TARVEL_TRAINING_DIR), data, kJournalFileName,
                                                           QDate(2027, 1, 2), dialogs));
    QCOMPARE(testutil::readFile(data + kJournalFileName), journal);
    QVERIFY(dialogs.entries.isEmpty());
}

// Runs the init command as a user would and checks exit code, output and files.
void TestTraining::initTrainingFromTheCommandLine() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Учебная"));
    const clirun::Run made = clirun::cli({QStringLiteral("init"), data, QStringLiteral("--training")});
    QCOMPARE(made.code, 0);
    // The command works from the current date, so the expected quarter is computed from it as well
    // and no date can be written out here.
    const QDate start = TrainingQuarterStart(QDate::currentDate());
    // The count the command names is what the journal holds, the year's closing included.
    QCOMPARE(made.out, QStringLiteral("Учебная база создана в каталоге %1/: %2 проводок с %3 по %4\n")
                           .arg(data)
                           .arg(testutil::readJournal(data + QLatin1Char('/') + kJournalFileName).size())
                           .arg(formatDate(start), formatDate(start.addMonths(3).addDays(-1))));
    QVERIFY(QFileInfo(data + QStringLiteral("/Archive")).isDir() &&
            QFileInfo(data + QStringLiteral("/Closed")).isDir());

    // A second init, with or without --training, finds the database and leaves every file as it was.
    const QStringList files{kJournalFileName, kPlanCountFileName, kAnalitPlanFileName};
    // The bytes of the three files after the first run, compared again after each refused one.
    QList<QByteArray> before;
    for (const QString& f : files)
        before << testutil::readFile(data + QLatin1Char('/') + f);
    for (const QStringList& extra : {QStringList{QStringLiteral("--training")}, QStringList{}}) {
        const clirun::Run again = clirun::cli(QStringList{QStringLiteral("init"), data} + extra);
        // A refusal gives exit code 1 and writes its reason to the error output, leaving standard
        // output empty for scripts.
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("уже есть база данных")), qPrintable(again.err));
        QVERIFY(again.out.isEmpty());
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(testutil::readFile(data + QLatin1Char('/') + files[i]), before[i]);
    }
}

QTEST_GUILESS_MAIN(TestTraining)
#include "tst_training.moc"
