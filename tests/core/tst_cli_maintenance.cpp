// tarvel-cli init, close, purge and archive on a data directory of the test's.
#include "CliRun.h"
#include "TestUtil.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using clirun::cli;
using testutil::record;

// Each test row starts from a new database made by the init command itself, so a failure of that
// command stops the other tests of the class too.
class TestCliMaintenance : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // This directory is not there in a new temporary directory; the init command has to create it.
    // The slash at the end lets file names be appended directly.
    QString data() const { return m_dir->path() + QStringLiteral("/Data/"); }
    // The journal copies made by close and archive are named after the current day in this form,
    // for example 05.03.26.zelt.
    QString today() const { return QDate::currentDate().toString(QStringLiteral("dd.MM.yy")); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(cli({QStringLiteral("init"), data()}).code == 0);
    }

    void initRefusesExistingDatabase() {
        testutil::writeJournal(data() + QStringLiteral("Journal.zelt"),
                               {record({.date = QStringLiteral("01.03.2026")})});
        // The refusal has to leave the existing journal alone, so its bytes are compared before
        // and after, not just the exit code.
        const QByteArray before = testutil::readFile(data() + QStringLiteral("Journal.zelt"));
        const clirun::Run run = cli({QStringLiteral("init"), data()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("уже есть база данных")), qPrintable(run.err));
        QCOMPARE(testutil::readFile(data() + QStringLiteral("Journal.zelt")), before);
    }

    void closeThenPurge() {
        testutil::writeFile(data() + QStringLiteral("PlanCount.bin"),
                            testutil::listBytes({QStringLiteral("50 = Касса"), QStringLiteral("51 = Банк")}));
        // Kept in a variable because its bytes are compared after the closing.
        const TJournalRecord later =
            record({.date = QStringLiteral("10.04.2026"), .debet = 50, .credit = 51, .sum = 3});
        // One posting lies inside the period to be closed; after it come a marked record and a
        // live one, both from April.
        testutil::writeJournal(
            data() + QStringLiteral("Journal.zelt"),
            {record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 100}),
             record({.date = QStringLiteral("11.04.2026"), .debet = 50, .credit = 51, .sum = 4, .deleted = true}),
             later});
        clirun::Run run = cli({QStringLiteral("close"), QStringLiteral("--data"), data(), QStringLiteral("--work"),
                               QStringLiteral("01.01.26"), QStringLiteral("31.03.26"), QStringLiteral("--doc"),
                               QStringLiteral("АКТ 7")});
        QCOMPARE(run.code, 0);
        const QString closed = data() + QStringLiteral("Closed/") + today() + QStringLiteral(".zelt");
        QCOMPARE(run.out, QStringLiteral("Период c 01.01.26 по 31.03.26 закрыт!\n%1\n").arg(closed));
        // Of the three records just the one of 10.03.2026 lies in the closed period, and one
        // record is what the file under Closed holds.
        QCOMPARE(testutil::readJournal(closed).size(), 1);
        QList<TJournalRecord> journal = testutil::readJournal(data() + QStringLiteral("Journal.zelt"));
        // Three again, but not the same three. The closing puts two records of its own first, here
        // with 50 on the debit side and 51 on the credit side, and keeps the live April record
        // byte for byte. The marked one is dropped, so 3 - 2 + 2 = 3.
        QCOMPARE(journal.size(), 3);
        QCOMPARE(journal.at(0).NumDoc.text(), QStringLiteral("АКТ 7"));
        QCOMPARE(journal.at(0).Debet, quint16(50));
        QCOMPARE(journal.at(1).Credit, quint16(51));
        QCOMPARE(testutil::recordBytes(journal.at(2)), testutil::recordBytes(later));

        // The closing keeps later marked records out; a purge finds nothing left to remove.
        run = cli({QStringLiteral("purge"), QStringLiteral("--data"), data()});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("База данных очищена! Удалено записей: 0, осталось: 3\n"));
        QCOMPARE(testutil::readJournal(data() + QStringLiteral("Journal.zelt")).size(), 3);
    }

    void archive() {
        const clirun::Run run = cli({QStringLiteral("archive"), QStringLiteral("--data"), data()});
        QCOMPARE(run.code, 0);
        // The names are sorted and a date begins with a digit, so the journal copy stands before
        // the two lists.
        QCOMPARE(QDir(data() + QStringLiteral("Archive")).entryList(QDir::Files, QDir::Name),
                 QStringList({today() + QStringLiteral(".zelt"), QStringLiteral("AnalitPlan.bin"),
                              QStringLiteral("PlanCount.bin")}));
        // The second archive of the day runs over the copies of the first. With the analytic codes
        // gone, the first message has to name them and the last has to say that the result is
        // incomplete; lines in between are not checked.
        QFile::remove(data() + QStringLiteral("AnalitPlan.bin"));
        const clirun::Run failed = cli({QStringLiteral("archive"), QStringLiteral("--data"), data()});
        QCOMPARE(failed.code, 1);
        QVERIFY2(failed.err.startsWith(QStringLiteral("Невозможно создать архивную копию аналитических кодов!\n")),
                 qPrintable(failed.err));
        QVERIFY(failed.err.endsWith(QStringLiteral("База данных создана не полностью!\n")));
    }

    // DIR stands for the data directory, which is not known here: Qt Test calls this function
    // before init(), when m_dir is still null or belongs to the previous test.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("close without --work")
            << QStringList{QStringLiteral("close"), QStringLiteral("--data"), QStringLiteral("DIR")} << 2
            << QStringLiteral("Не указан параметр --work");
        QTest::newRow("purge without --data")
            << QStringList{QStringLiteral("purge")} << 2 << QStringLiteral("Не указан параметр --data");
        QTest::newRow("init without directory")
            << QStringList{QStringLiteral("init")} << 2 << QStringLiteral("Использование: tarvel-cli init КАТАЛОГ");
        // From here on the code is 1: the options are complete, but a date or the journal cannot
        // be used.
        QTest::newRow("close, bad date") << QStringList{QStringLiteral("close"),    QStringLiteral("--data"),
                                                        QStringLiteral("DIR"),      QStringLiteral("--work"),
                                                        QStringLiteral("01.01.26"), QStringLiteral("32.01.26")}
                                         << 1 << QStringLiteral("32.01.26");
        QTest::newRow("purge, no journal")
            << QStringList{QStringLiteral("purge"), QStringLiteral("--data"), QStringLiteral("DIR/none")} << 1
            << QStringLiteral("Нет файла журнала");
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Works inside longer strings too, so DIR/none becomes a path below the data directory
        // where no journal exists.
        args.replaceInStrings(QStringLiteral("DIR"), data());
        const clirun::Run run = cli(args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliMaintenance)
#include "tst_cli_maintenance.moc"
