/*
 * Runs tarvel-cli as a child process on journals written to temporary directories and checks what
 * its dump and check commands print and return. The tests build records with testutil, write them
 * as a file, pass its path to cli() and compare the output, often down to the exact line. They
 * share no state, so each can run alone. The exit codes are kept apart: 0 for success, 1 for a
 * file with problems or one that cannot be read, 2 for wrong usage.
 */
#include "CliRun.h"
#include "TestUtil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using testutil::record;

namespace {
using clirun::cli;
using clirun::Run;
} // namespace

class TestCliFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dumpPrintsEveryRecord();
    void checkSoundFile();
    void checkFindsEveryProblem();
    void checkComparesIdentifiersExactly();
    void usageAndMissingFile();
};

// Three whole records and a tail of three bytes: dump prints the records, reports the tail on
// stderr only, and still ends with 0.
void TestCliFile::dumpPrintsEveryRecord() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.zelt"));
    TJournalRecord a = record({.date = QStringLiteral("05.03.2026 14:07:09"),
                               .debet = 50,
                               .credit = 51,
                               .sum = 0.1,
                               .analitDebet = 3,
                               .id = QStringLiteral("{A}"),
                               .user = QStringLiteral("Петров"),
                               .numDoc = QStringLiteral("П-1"),
                               .comment = QStringLiteral("Касса\tвыдача")});
    TJournalRecord b =
        record({.date = QStringLiteral("06.03.2026"), .sum = -2, .id = QStringLiteral("{B}"), .deleted = true});
    TJournalRecord c = record({.date = QStringLiteral("01.02.0124"), .id = QStringLiteral("{C}")});
    testutil::writeFile(path, testutil::recordBytes(a) + testutil::recordBytes(b) + testutil::recordBytes(c) + "xyz");
    const Run r = cli({QStringLiteral("dump"), path});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err,
             QStringLiteral("В конце файла %1 обрывок записи: 3 байт после записи 3; он не показан\n").arg(path));
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5); // header, three records, and the end of the last line
    // Thirteen columns parted by tabs. The tab inside the first record's comment must come out as
    // the two characters "\t", or that line would gain a column.
    QCOMPARE(lines[0], QStringLiteral("position\tData\tNumDoc\tDebet\tAnalitDebet\tCredit\tAnalitCredit\tSum\t"
                                      "SumBytes\tComment\tID\tIfDel\tUser"));
    // Four-digit years: a diagnostic must show 1899, 0124 and 2024 apart.
    QCOMPARE(lines[1], QStringLiteral("1\t05.03.2026 14:07:09\tП-1\t50\t3\t51\t0\t0.10\t"
                                      "7DCDCCCCCC4C\tКасса\\tвыдача\t{A}\t0\tПетров"));
    // A deleted record is printed too, with 1 in IfDel. Fields the test did not set show as 0 or
    // as an empty cell, except the user, which record() fills in.
    QCOMPARE(lines[2], QStringLiteral("2\t06.03.2026 00:00:00\t\t0\t0\t0\t0\t-2.00\t820000000080\t\t{B}\t1\tИванов"));
    QVERIFY2(lines[3].startsWith(QStringLiteral("3\t01.02.0124 00:00:00\t")), qPrintable(lines[3]));
}

void TestCliFile::checkSoundFile() {
    QTemporaryDir dir;
    // Only the deleted flag keeps these two records from being the duplicate that
    // checkFindsEveryProblem() expects to be reported.
    const QString path = dir.filePath(QStringLiteral("j.zelt"));
    const QString id = QStringLiteral("{SAME}");
    // A live record and a deleted one may share an ID: an edit leaves exactly that.
    testutil::writeJournal(path, {record({.date = QStringLiteral("01.01.2026"), .id = id, .deleted = true}),
                                  record({.date = QStringLiteral("01.01.2026"), .id = id})});
    const Run r = cli({QStringLiteral("check"), path});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("ошибок нет")));
}

// Seven records and a tail give seven lines: one each for records 1, 2, 3, 5, 6 and 7, and one for
// the tail. Record 4 gets none, because of two records with the same ID only the later is
// reported.
void TestCliFile::checkFindsEveryProblem() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.zelt"));
    TJournalRecord longText = record({.date = QStringLiteral("01.01.2026")});
    // Changes the stored length alone and leaves the text as it was.
    longText.Comment.length = 200;
    TJournalRecord badDate = record({.date = QStringLiteral("01.01.2026")});
    // Every ordered comparison with NaN is false, so a range check that only asks "too early or
    // too late" would let this date pass; the next record has an ordinary number that is out of
    // range.
    badDate.Data = std::nan("");
    TJournalRecord farDate = record({.date = QStringLiteral("01.01.2026")});
    farDate.Data = -1000;
    const TJournalRecord dup1 = record({.date = QStringLiteral("01.01.2026"), .id = QStringLiteral("{D}")});
    const TJournalRecord dup2 = record({.date = QStringLiteral("02.01.2026"), .id = QStringLiteral("{D}")});
    const TJournalRecord escape = record({.date = QStringLiteral("03.01.2026"), .numDoc = QStringLiteral("1\x1b[2J")});
    // Negative on purpose: the limit in the expected message applies to the size of the amount,
    // whatever its sign.
    const TJournalRecord huge = record({.date = QStringLiteral("03.01.2026"), .sum = -1e12});
    QByteArray bytes;
    for (const TJournalRecord& r : {longText, badDate, farDate, dup1, dup2, escape, huge})
        bytes += testutil::recordBytes(r);
    testutil::writeFile(path, bytes + QByteArray(10, 'x'));
    const Run r = cli({QStringLiteral("check"), path});
    QCOMPARE(r.code, 1);
    // A raw escape character would let a journal's text control the terminal ("ESC[2J" clears the
    // screen), so it must be printed as "\x1b".
    QVERIFY(!r.out.contains(QChar(0x1b)));
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].startsWith(QStringLiteral("запись 1: длина поля Comment")));
    QVERIFY(lines[1].startsWith(QStringLiteral("запись 2: Data")));
    QVERIFY(lines[2].startsWith(QStringLiteral("запись 3: Data")));
    QVERIFY(lines[3].startsWith(QStringLiteral("запись 5: ID {D}")));
    QCOMPARE(lines[4], QStringLiteral("запись 6: поле NumDoc содержит управляющие знаки: 1\\x1b[2J"));
    QCOMPARE(lines[5], QStringLiteral("запись 7: сумма -1000000000000.00 больше 8589934591.99, журнал не хранит ее "
                                      "до копейки"));
    QVERIFY(lines[6].contains(QStringLiteral("10 байт")));
}

// The last four records repeat the identifiers of the first four in another order: 5 repeats 1, 6
// repeats 3, 7 repeats 4 and 8 repeats 2. A comparison that ignored case would report record 2 as
// well.
void TestCliFile::checkComparesIdentifiersExactly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.zelt"));
    const QString guid = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    // The ID is set after record() has run, so that an empty one really reaches the file; records
    // made without an ID raise no duplicate in checkFindsEveryProblem().
    const auto live = [](const QString& id) {
        TJournalRecord r = record({.date = QStringLiteral("01.01.2026")});
        r.ID.setText(id);
        return r;
    };
    QList<TJournalRecord> records{
        live(guid),
        live(guid.toLower()), // other bytes: not the same identifier
        live(QString()),      live(QStringLiteral("{X}\n{Y}")), live(guid),
        live(QString()),      live(QStringLiteral("{X}\n{Y}")), live(guid.toLower()),
    };
    testutil::writeJournal(path, records);
    const Run r = cli({QStringLiteral("check"), path});
    QCOMPARE(r.code, 1);
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    // The whole list is compared, so one line too many fails as well. An empty ID counts like any
    // other, hence the two spaces in the second line, and a line end within an ID is escaped to
    // keep each problem on one line.
    QCOMPARE(lines, (QStringList{
                        QStringLiteral("запись 5: ID %1 уже есть у действующей записи 1").arg(guid),
                        QStringLiteral("запись 6: ID  уже есть у действующей записи 3"),
                        QStringLiteral("запись 7: ID {X}\\n{Y} уже есть у действующей записи 4"),
                        QStringLiteral("запись 8: ID %1 уже есть у действующей записи 2").arg(guid.toLower()),
                    }));
}

void TestCliFile::usageAndMissingFile() {
    QCOMPARE(cli({}).code, 2);
    QCOMPARE(cli({QStringLiteral("nonsense")}).code, 2);
    QCOMPARE(cli({QStringLiteral("dump")}).code, 2);
    // Neither file exists, yet the code is 2 and not 1: the number of arguments is judged before a
    // file is opened.
    QCOMPARE(cli({QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")}).code, 2);
    const Run r = cli({QStringLiteral("dump"), QStringLiteral("/nonexistent/j.zelt")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("/nonexistent/j.zelt")));
}

// The tests get a QCoreApplication but no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestCliFile)
#include "tst_cli_file.moc"
