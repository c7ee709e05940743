#include "CliRun.h"
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/Loading.h"
#include "ledger/ReferenceLists.h"
#include "maintenance/TrainingDatabase.h"
#include "reports/ReportTables.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvel;

class TestTraining : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testutil::useRussianLocale(); }
    void shippedDatabaseLoadsAndBalances();
    void quarterStart_data();
    void quarterStart();
    void placementKeepsTheDayOrderAndClampsTheDay();
    void badLines_data();
    void badLines();
    void refusesAJournalWithRecords();
    void initTrainingFromTheCommandLine();
};

namespace {

// The shipped training database made into `dir` for a quarter that begins at `start`.
void makeTraining(const QString& dir, const QDate& start) {
    ScriptedDialogs dialogs;
    WriteTrainingDatabase(ReadTrainingData(QStringLiteral(TARVEL_TRAINING_DIR)), dir + QLatin1Char('/'), start,
                          dialogs);
    QVERIFY(dialogs.entries.isEmpty());
}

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
    return {};
}

} // namespace

void TestTraining::shippedDatabaseLoadsAndBalances() {
    QTemporaryDir dir;
    const QDate start(2026, 4, 1), end(2026, 6, 30);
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
        for (const quint16 code : {r->AnalitDebet, r->AnalitCredit})
            QVERIFY2(code == 0 || AnalitExists(analits, QString::number(code)), qPrintable(QString::number(code)));
        QVERIFY(dateOf(r->Data) >= start && dateOf(r->Data) <= end);
        QVERIFY(!r->NumDoc.text().isEmpty() && !r->Comment.text().isEmpty());
        QCOMPARE(r->User.text(), kTrainingUser);
        ids.insert(r->ID.text());
    }
    QCOMPARE(ids.size(), journal.count());

    // The quarter starts from nothing, so every pair of totals must agree.
    const QStringList total = sheetTotals(journal, start, end, chart);
    QCOMPARE(total.at(0), QStringLiteral("Всего"));
    QCOMPARE(total.at(1), QStringLiteral("0,00"));
    QCOMPARE(total.at(2), QStringLiteral("0,00"));
    QCOMPARE(total.at(3), total.at(4));
    QCOMPARE(total.at(5), total.at(6));
    QVERIFY(total.at(3) != QStringLiteral("0,00"));

    // Each month's sales and selling expenses are closed into profit and loss at its end, so that the
    // next month opens with nothing on 90 and 44; each month's sheet balances too.
    for (const QDate& month : {start, start.addMonths(1), start.addMonths(2)}) {
        const QDate last = month.addMonths(1).addDays(-1);
        const QStringList monthTotal = sheetTotals(journal, month, last, chart);
        QCOMPARE(monthTotal.at(1), monthTotal.at(2));
        QCOMPARE(monthTotal.at(3), monthTotal.at(4));
        QCOMPARE(monthTotal.at(5), monthTotal.at(6));
        for (const QString& account : {QStringLiteral("90"), QStringLiteral("44")}) {
            const QStringList row = sheetRowOf(journal, month, last, chart, account).split(QLatin1Char('|'));
            QCOMPARE(row.size(), 7);
            QCOMPARE(row.at(5), QStringLiteral("0,00"));
            QCOMPARE(row.at(6), QStringLiteral("0,00"));
            QVERIFY(row.at(3) != QStringLiteral("0,00"));
        }
    }
}

void TestTraining::quarterStart_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    QTest::newRow("mid-July") << QDate(2026, 7, 15) << QDate(2026, 4, 1);
    QTest::newRow("first day of a month") << QDate(2026, 7, 1) << QDate(2026, 4, 1);
    QTest::newRow("last day of a month") << QDate(2026, 6, 30) << QDate(2026, 3, 1);
    QTest::newRow("across the year") << QDate(2027, 2, 10) << QDate(2026, 11, 1);
    QTest::newRow("January") << QDate(2027, 1, 31) << QDate(2026, 10, 1);
}

void TestTraining::quarterStart() {
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QCOMPARE(TrainingQuarterStart(today), start);
}

void TestTraining::placementKeepsTheDayOrderAndClampsTheDay() {
    TrainingData data;
    const auto posting = [](int month, int day, const QString& doc) {
        TrainingPosting p;
        p.month = month;
        p.day = day;
        p.numDoc = doc;
        p.debet = 51;
        p.credit = 80;
        p.sum = 100.25L;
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
    QCOMPARE(formatDateTime(r[2].Data), QStringLiteral("31.01.27 09:01:00"));
    QCOMPARE(formatDateTime(r[3].Data), QStringLiteral("28.02.27 09:00:00"));
    QCOMPARE(r[2].NumDoc.text(), QStringLiteral("c"));
    QCOMPARE(double(r[0].sum().toLongDouble()), double(Real48::fromLongDouble(100.25L).toLongDouble()));
    QVERIFY(r[0].ID.text() != r[1].ID.text());
}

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
    QTest::newRow("long comment") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.00 | " + QString(51, QChar(u'ж'))
                                  << "длиннее 50";
    QTest::newRow("outside the code page") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10.00 | Взнос ✓"
                                           << "Windows-1251";
    QTest::newRow("bad amount") << "1 | 1 | Д1 | 51 | 0 | 80 | 0 | 10,0x | Текст"
                                << "10,0x";
}

void TestTraining::badLines() {
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    testutil::writeFile(dir.filePath(kTrainingPlanCountFile), "51 = Расчетные счета\n80 = Уставный капитал\n");
    testutil::writeFile(dir.filePath(kTrainingAnalitPlanFile), "# контрагенты\n1 = Иванов\n");
    testutil::writeFile(dir.filePath(kTrainingPostingsFile), "# заголовок\n\n" + line.toUtf8() + "\n");
    try {
        ReadTrainingData(dir.path());
        QFAIL("the line was accepted");
    } catch (const Error& e) {
        QVERIFY2(e.text().contains(QStringLiteral("Postings.txt, строка 3")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
    }
}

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

void TestTraining::initTrainingFromTheCommandLine() {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Учебная"));
    const clirun::Run made = clirun::cli({QStringLiteral("init"), data, QStringLiteral("--training")});
    QCOMPARE(made.code, 0);
    const QDate start = TrainingQuarterStart(QDate::currentDate());
    QCOMPARE(made.out, QStringLiteral("Учебная база создана в каталоге %1/: %2 проводок с %3 по %4\n")
                           .arg(data)
                           .arg(testutil::readJournal(data + QLatin1Char('/') + kJournalFileName).size())
                           .arg(formatDate(start), formatDate(start.addMonths(3).addDays(-1))));
    QVERIFY(QFileInfo(data + QStringLiteral("/Archive")).isDir() &&
            QFileInfo(data + QStringLiteral("/Closed")).isDir());

    // A second init, with or without --training, finds the database and leaves every file as it was.
    const QStringList files{kJournalFileName, kPlanCountFileName, kAnalitPlanFileName};
    QList<QByteArray> before;
    for (const QString& f : files)
        before << testutil::readFile(data + QLatin1Char('/') + f);
    for (const QStringList& extra : {QStringList{QStringLiteral("--training")}, QStringList{}}) {
        const clirun::Run again = clirun::cli(QStringList{QStringLiteral("init"), data} + extra);
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("уже есть база данных")), qPrintable(again.err));
        QVERIFY(again.out.isEmpty());
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(testutil::readFile(data + QLatin1Char('/') + files[i]), before[i]);
    }
}

QTEST_GUILESS_MAIN(TestTraining)
#include "tst_training.moc"
