/*
 * Runs the journal command of the command-line program on a temporary data directory and compares
 * its exit code, standard output and standard error with expected text. init() writes the same six
 * records before a test row runs; a test that needs other data overwrites that file or points
 * --data elsewhere. The tests get the result of a finished run from a helper, except one that
 * starts the process itself because it has to release a file lock meanwhile. Exit code 0 comes
 * with a table, 1 with a refusal, and 2 with the usage text.
 */
#include "CliRun.h"
#include "TestUtil.h"

#include "ledger/FileLock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using testutil::record;

namespace {
using clirun::Run;
Run cli(const QStringList& args) {
    return clirun::cli(QStringList{QStringLiteral("journal")} + args);
}

// Counting from 0, NumDoc is field 2, Comment 9, ID 10 and User 12; textsEscaped() picks fields by
// these numbers. The final line break is included, so the constant equals the whole output of an
// empty list.
const QString kHeader = QStringLiteral("position\tData\tNumDoc\tDebet\tAnalitDebet\tCredit\tAnalitCredit\tSum\t"
                                       "SumBytes\tComment\tID\tIfDel\tUser\n");
} // namespace

class TestCliJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void printsTheLoadedList_data();
    void printsTheLoadedList();
    void missingJournalPrintsHeaderOnly();
    void textsEscaped();
    void busyJournalRetriedUntilFree();
    void busyJournalGivenUp();
    void refusals_data();
    void refusals();
    void usageErrors_data();
    void usageErrors();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// The records are placed around January 2026, the period the tests ask for. {A} and {B} lie before
// it on the same accounts 50 and 51, {C} lies inside, and {AFTER} is one day late. {DEL} and
// {DEL-OLD} are marked deleted, one inside the period and one before it. A changed sum, date or
// account here changes the rows expected in printsTheLoadedList_data().
void TestCliJournal::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Journal.zelt"));
    testutil::writeJournal(m_path, {record({.date = QStringLiteral("10.12.2025 08:00:00"),
                                            .debet = 50,
                                            .credit = 51,
                                            .sum = 100,
                                            .id = QStringLiteral("{A}"),
                                            .numDoc = QStringLiteral("1"),
                                            .comment = QStringLiteral("аванс")}),
                                    record({.date = QStringLiteral("20.01.2026 15:30:00"),
                                            .debet = 60,
                                            .credit = 51,
                                            .sum = 2.5,
                                            .analitDebet = 4,
                                            .id = QStringLiteral("{C}")}),
                                    record({.date = QStringLiteral("11.12.2025"),
                                            .debet = 50,
                                            .credit = 51,
                                            .sum = -30,
                                            .id = QStringLiteral("{B}"),
                                            .user = QStringLiteral("Петров")}),
                                    record({.date = QStringLiteral("01.02.2026"),
                                            .debet = 50,
                                            .credit = 51,
                                            .sum = 1000,
                                            .id = QStringLiteral("{AFTER}")}),
                                    record({.date = QStringLiteral("05.01.2026"),
                                            .debet = 60,
                                            .credit = 51,
                                            .sum = -2,
                                            .id = QStringLiteral("{DEL}"),
                                            .deleted = true}),
                                    record({.date = QStringLiteral("01.11.2025"),
                                            .debet = 20,
                                            .credit = 60,
                                            .sum = 5,
                                            .id = QStringLiteral("{DEL-OLD}"),
                                            .deleted = true})});
}

void TestCliJournal::printsTheLoadedList_data() {
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<bool>("slash");
    QTest::addColumn<QStringList>("lines");
    // Records before the period with the same accounts are folded into one row: 100 from {A} plus
    // -30 from {B} gives 70,00. The row is dated 31.12.25, the day before the period begins, and
    // keeps the number, comment, ID and user of {A}.
    const QString opening =
        QStringLiteral("1\t31.12.25 00:00:00\t1\t50\t0\t51\t0\t70,00\t87000000000C\tаванс\t{A}\t0\tИванов");
    // The position is left off here and put in front where the rows are listed, because it counts
    // the printed rows and not the records of the file.
    const QString live = QStringLiteral("\t20.01.26 15:30:00\t\t60\t4\t51\t0\t2,50\t820000000020\t\t{C}\t0\tИванов");
    // A deleted record from before the period also moves to 31.12.25, and it comes ahead of {DEL}
    // although it stands after it in the file.
    const QString deletedOld =
        QStringLiteral("\t31.12.25 00:00:00\t\t20\t0\t60\t0\t5,00\t830000000020\t\t{DEL-OLD}\t1\tИванов");
    const QString deleted =
        QStringLiteral("\t05.01.26 00:00:00\t\t60\t0\t51\t0\t-2,00\t820000000080\t\t{DEL}\t1\tИванов");
    QTest::newRow("live, default mode") << QStringList() << false << QStringList{opening, QStringLiteral("2") + live};
    QTest::newRow("live, trailing slash") << QStringList{QStringLiteral("--mode"), QStringLiteral("0")} << true
                                          << QStringList{opening, QStringLiteral("2") + live};
    QTest::newRow("deleted") << QStringList{QStringLiteral("--mode"), QStringLiteral("1")} << false
                             << QStringList{QStringLiteral("1") + deletedOld, QStringLiteral("2") + deleted};
}

void TestCliJournal::printsTheLoadedList() {
    QFETCH(QStringList, mode);
    QFETCH(bool, slash);
    QFETCH(QStringList, lines);
    const QString dir = m_dir->path() + (slash ? QStringLiteral("/") : QString());
    const Run r = cli(QStringList{QStringLiteral("--data"), dir, QStringLiteral("--work"), QStringLiteral("01.01.26"),
                                  QStringLiteral("31.01.26")} +
                      mode);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The whole output is compared, so an extra row such as {AFTER}, or a live record in the
    // deleted list, fails the test.
    QCOMPARE(r.out, kHeader + lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// A tab, a line break, a backslash and the other control characters of a text are escaped; every other
// character, Cyrillic ones included, is printed as it is.
void TestCliJournal::textsEscaped() {
    TJournalRecord r =
        record({.date = QStringLiteral("20.01.2026"), .debet = 50, .credit = 51, .id = QStringLiteral("{E}")});
    // setBytes() is given raw bytes: 0xe0 is the Cyrillic а in Windows-1251, and the tab and line
    // break would split the printed row if they came out unescaped.
    r.Comment.setBytes(QByteArray("\xe0\t\\b\x01\x7f\r\nc"));
    r.NumDoc.setBytes(QByteArray("N\x7f"));
    testutil::writeJournal(m_path, {r});
    const Run run = cli(QStringList{QStringLiteral("--data"), m_dir->path(), QStringLiteral("--work"),
                                    QStringLiteral("01.01.26"), QStringLiteral("31.01.26")});
    QCOMPARE(run.code, 0);
    // Cutting at line breaks and tabs relies on those in the comment being escaped; a raw one
    // would push the ID and the user out of fields 10 and 12. value() gives an empty string for a
    // missing field, so a short row fails a comparison and does not stop the program.
    const QStringList fields = run.out.split(QLatin1Char('\n')).value(1).split(QLatin1Char('\t'));
    QCOMPARE(fields.value(2), QStringLiteral("N\\x7f"));
    QCOMPARE(fields.value(9), QStringLiteral("а\\t\\\\b\\x01\\x7f\\r\\nc"));
    QCOMPARE(fields.value(10), QStringLiteral("{E}"));
    QCOMPARE(fields.value(12), QStringLiteral("Иванов"));
}

void TestCliJournal::missingJournalPrintsHeaderOnly() {
    // A directory that exists but holds no journal counts as an empty list, not as an error.
    // --work also comes before --data here, so the options may change places.
    QTemporaryDir empty;
    const Run r = cli({QStringLiteral("--work"), QStringLiteral("01.01.26"), QStringLiteral("31.01.26"),
                       QStringLiteral("--data"), empty.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, kHeader);
}

void TestCliJournal::busyJournalRetriedUntilFree() {
    // Held through a pointer so that the lock can be released in the middle of the test.
    auto other = std::make_unique<FileLock>(m_path);
    QVERIFY(other->locked());
    QProcess p;
    // Started without waiting for the end, because the lock has to be released while the command
    // is still running.
    p.start(QStringLiteral(TARVEL_CLI),
            {QStringLiteral("journal"), QStringLiteral("--data"), m_dir->path(), QStringLiteral("--work"),
             QStringLiteral("01.01.26"), QStringLiteral("31.01.26")});
    QVERIFY(p.waitForStarted());
    QThread::msleep(300);
    // Still waiting while the other instance holds the journal: it neither read past the lock nor gave up.
    QCOMPARE(p.state(), QProcess::Running);
    other.reset();
    // The 30 seconds are an upper limit; the wait ends as soon as the command does. Exit code 0
    // with {C} in the table means that the journal was read and not reported as busy.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("{C}")));
}

void TestCliJournal::busyJournalGivenUp() {
    // A local lock lasts until the test returns, longer than the command is willing to wait.
    // Standard output then stays empty, without even the header that a missing journal gives.
    FileLock other(m_path);
    QVERIFY(other.locked());
    const Run r = cli({QStringLiteral("--data"), m_dir->path(), QStringLiteral("--work"), QStringLiteral("01.01.26"),
                       QStringLiteral("31.01.26")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("База недоступна!\n"));
}

// These command lines are well formed but carry a value that cannot be used, so they end with code
// 1 and the message alone, without the usage text.
void TestCliJournal::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString d = QStringLiteral("--data");
    const QString w = QStringLiteral("--work");
    const QString from = QStringLiteral("01.01.26");
    const QString to = QStringLiteral("31.01.26");
    // 31.02.26 has the right shape but names no day of the calendar; the next row has a real day
    // with a year of four digits.
    QTest::newRow("bad date") << QStringList{d, QStringLiteral("."), w, from, QStringLiteral("31.02.26")}
                              << QStringLiteral(
                                     "'31.02.26' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27");
    QTest::newRow("four-digit year")
        << QStringList{d, QStringLiteral("."), w, from, QStringLiteral("31.01.2026")}
        << QStringLiteral("'31.01.2026' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27");
    QTest::newRow("reversed period") << QStringList{d, QStringLiteral("."), w, to, from}
                                     << QStringLiteral("Начальная дата расчетного периода больше конечной!\r\n"
                                                       "Правильно настройте рабочий период!");
    // The message shows a slash at the end that was not typed, so the command completes the path
    // before it reports it.
    QTest::newRow("missing directory") << QStringList{d, QStringLiteral("/nonexistent/d"), w, from, to}
                                       << QStringLiteral("Каталог данных /nonexistent/d/ не найден");
}

void TestCliJournal::refusals() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = cli(args);
    QCOMPARE(r.err, message + QLatin1Char('\n'));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
}

// Here the command line itself is wrong, which gives code 2. The messages are fragments, since the
// usage text follows them.
void TestCliJournal::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString d = QStringLiteral("--data");
    const QString w = QStringLiteral("--work");
    const QString from = QStringLiteral("01.01.26");
    const QString to = QStringLiteral("31.01.26");
    QTest::newRow("nothing") << QStringList() << QStringLiteral("Нужны параметры --data и --work");
    QTest::newRow("no period") << QStringList{d, QStringLiteral(".")} << QStringLiteral("Нужны параметры");
    QTest::newRow("one date") << QStringList{d, QStringLiteral("."), w, from} << QStringLiteral("не хватает");
    QTest::newRow("unknown mode")
        << QStringList{d, QStringLiteral("."), w, from, to, QStringLiteral("--mode"), QStringLiteral("3")}
        << QStringLiteral("Неизвестный режим загрузки '3'");
    QTest::newRow("unknown option") << QStringList{d, QStringLiteral("."), w, from, to, QStringLiteral("--all")}
                                    << QStringLiteral("Неизвестный параметр --all");
    QTest::newRow("stray word") << QStringList{d, QStringLiteral("."), w, from, to, QStringLiteral("x")}
                                << QStringLiteral("Лишние слова: x");
}

void TestCliJournal::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("Использование: tarvel-cli journal")));
}

// The class is declared in this source file, so the moc output included below has to come after
// it.
QTEST_GUILESS_MAIN(TestCliJournal)
#include "tst_cli_journal.moc"
