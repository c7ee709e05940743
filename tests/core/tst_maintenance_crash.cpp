// tarvel-cli close and purge killed (SIGKILL) just before each of their file operations in turn, on a
// journal of a few thousand records. After every kill the journal passes `check` and is byte for byte the
// old one or the new one; a closing that replaced the journal has its whole closed file on the disk; and
// the command run again finishes the work.
#include "TestUtil.h"

#include "ledger/FileUtil.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using testutil::record;

namespace {

// A hang is not a kill: it comes back as killed = false with code -1 and err "hung", so the tests
// on code == 0 fail instead of counting it as one more kill. After a real kill code is -1 as well,
// so killed has to be looked at first.
struct Run {
    bool killed;
    int code;
    QString err;
};

Run cli(const QStringList& args, const QByteArray& failAt = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the environment of the test, so a value set outside is dropped first; a
    // call without failAt then runs undisturbed.
    env.remove(QStringLiteral("TARVEL_FAIL_FILE_OP"));
    if (!failAt.isEmpty())
        env.insert(QStringLiteral("TARVEL_FAIL_FILE_OP"), QString::fromLatin1(failAt));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVEL_CLI), args);
    // A program that could not be started also ends here, since there is nothing to wait for.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {false, -1, QStringLiteral("hung")};
    }
    // On Unix, Qt reports a process ended by a signal as CrashExit, and exitCode() means something
    // only after a normal exit.
    const bool killed = p.exitStatus() == QProcess::CrashExit;
    return {killed, killed ? -1 : p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The file holds the records of `expected` (in any order of equal dates), in ascending Data.
bool sameRecordsInDateOrder(const QString& path, const QByteArray& expected) {
    const QByteArray now = testutil::readFile(path);
    // Equal sizes let the one loop below cut both arrays at the same offsets.
    if (now.size() != expected.size())
        return false;
    QList<QByteArray> a, b;
    for (qsizetype i = 0; i < now.size(); i += kRecordSize) {
        a << now.mid(i, kRecordSize);
        b << expected.mid(i, kRecordSize);
    }
    const QList<TJournalRecord> records = testutil::readJournal(path);
    for (qsizetype i = 1; i < records.size(); ++i)
        if (records.at(i - 1).Data > records.at(i).Data)
            return false;
    // Sorting whole records as bytes takes their order out of the comparison but keeps their
    // number: a record lost, changed or doubled still shows.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

void copyTree(const QString& from, const QString& to) {
    testutil::makeDir(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(from + name, to + name));
}

// How often each identifier stands in the closed files of Closed/.
QHash<QByteArray, int> closedIds(const QString& data) {
    QHash<QByteArray, int> ids;
    const QDir closed(data + QStringLiteral("Closed/"));
    for (const QString& name : closed.entryList({QStringLiteral("*.zelt")}, QDir::Files))
        for (const TJournalRecord& r : testutil::readJournal(closed.filePath(name)))
            ++ids[r.ID.bytes().toByteArray()];
    return ids;
}

// Looks into subfolders too, so Closed/ is covered.
QStringList leftovers(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, {QStringLiteral("*.new")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class TestMaintenanceCrash : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_base;          // the data folder of the row's journal
    QByteArray m_oldJournal; // and its journal
    QMap<QString, int> m_records{{QStringLiteral("small"), 3000}, {QStringLiteral("several buffers"), 30000}};
    const QStringList kWork{QStringLiteral("--work"), QStringLiteral("01.01.26"), QStringLiteral("30.06.26")};

    // Relative to the data folder and worked out from the current date: on 18 December 2026 it
    // gives Closed/18.12.26.zelt.
    QString closedName() const {
        return QStringLiteral("Closed/") + QDate::currentDate().toString(QStringLiteral("dd.MM.yy")) +
               QStringLiteral(".zelt");
    }
    QStringList closeArgs(const QString& data) const {
        return QStringList{QStringLiteral("close"), QStringLiteral("--data"), data} + kWork +
               QStringList{QStringLiteral("--doc"), QStringLiteral("АКТ")};
    }
    void checkPasses(const QString& journal, const QString& at) {
        const Run check = cli({QStringLiteral("check"), journal});
        QVERIFY2(!check.killed && check.code == 0, qPrintable(at + QStringLiteral(": ") + check.err));
    }

private slots:
    // A journal of a few thousand records, and one whose new files fill several buffers, so that they are
    // written on a thread of their own while the kills come.
    void initTestCase() {
        for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
            makeBase(it.key(), it.value());
    }

    void closingKilledAtEachStep_data() { journalSizes(); }
    void purgeKilledAtEachStep_data() { journalSizes(); }

private:
    QString baseOf(const QString& size) const {
        return m_dir.path() + QStringLiteral("/base-%1/").arg(m_records.value(size));
    }
    void journalSizes() {
        QTest::addColumn<QString>("size");
        for (const QString& size : m_records.keys())
            QTest::newRow(qPrintable(size)) << size;
    }
    // The row's journal as m_base and m_oldJournal.
    void useRow() {
        QFETCH(QString, size);
        m_base = baseOf(size);
        m_oldJournal = testutil::readFile(m_base + QStringLiteral("Journal.zelt"));
    }
    void makeBase(const QString& size, int count) {
        m_base = baseOf(size);
        testutil::makeDir(m_base);
        testutil::writeFile(m_base + QStringLiteral("PlanCount.bin"),
                            testutil::listBytes({QStringLiteral("50 = Касса"), QStringLiteral("51 = Банк"),
                                                 QStringLiteral("60 = Поставщики"), QStringLiteral("62 = Покупатели"),
                                                 QStringLiteral("90 = Продажи")}));
        testutil::writeFile(m_base + QStringLiteral("AnalitPlan.bin"),
                            testutil::listBytes({QStringLiteral("1 = Иванов"), QStringLiteral("2 = Петров"),
                                                 QStringLiteral("3 = Сидоров")}));
        const int accounts[] = {50, 51, 60, 62, 90};
        QList<TJournalRecord> records;
        const QDate first(2025, 7, 1);
        for (int i = 0; i < count; ++i) {
            const QDate day = first.addDays((i * 37) % 540);
            records << record({.date = day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 10:00:00"),
                               .debet = accounts[i % 5],
                               .credit = accounts[(i / 5 + 1 + i) % 5],
                               .sum = 1 + (i * 7919) % 100000 / 100.0,
                               .analitDebet = i % 4,
                               .id = QStringLiteral("{R%1}").arg(i),
                               .deleted = i % 10 == 3});
        }
        testutil::writeJournal(m_base + QStringLiteral("Journal.zelt"), records);
    }

private slots:
    void closingKilledAtEachStep() {
        useRow();
        // What an undisturbed closing leaves.
        const QString ref = m_base + QStringLiteral("ref/");
        copyTree(m_base, ref);
        const Run done = cli(closeArgs(ref));
        QVERIFY2(done.code == 0, qPrintable(done.err));
        const QByteArray newJournal = testutil::journalWithoutNewIds(ref + QStringLiteral("Journal.zelt"));
        const QByteArray closed = testutil::readFile(ref + closedName());
        QVERIFY(newJournal.size() < m_oldJournal.size());
        QVERIFY(closed.size() > 1000 * 152);
        QSet<QByteArray> toClose;
        for (const TJournalRecord& r : testutil::readJournal(m_base + QStringLiteral("Journal.zelt")))
            if (r.Data <= testutil::dt(QStringLiteral("30.06.2026 23:59:59")))
                toClose.insert(r.ID.bytes().toByteArray());
        QCOMPARE(qsizetype(toClose.size()), closed.size() / 152);

        int kills = 0;
        for (int n = 1; n < 200; ++n) {
            const QString data = m_base + QStringLiteral("close-%1/").arg(n);
            copyTree(m_base, data);
            const QString journal = data + QStringLiteral("Journal.zelt");
            const Run run = cli(closeArgs(data), QByteArray::number(n) + ":KILL");
            if (!run.killed) {
                QVERIFY2(run.code == 0, qPrintable(run.err));
                QCOMPARE(testutil::journalWithoutNewIds(journal), newJournal);
                break;
            }
            ++kills;
            const QString at = QStringLiteral("killed before operation %1").arg(n);
            checkPasses(journal, at);
            const bool replaced = testutil::readFile(journal) != m_oldJournal;
            if (replaced)
                QVERIFY2(testutil::journalWithoutNewIds(journal) == newJournal, qPrintable(at));
            // A closed file, where there is one, is whole; once the journal is new there must be one.
            const QByteArray closedNow = testutil::readFile(data + closedName());
            QVERIFY2(closedNow == closed || (!replaced && !QFileInfo::exists(data + closedName())), qPrintable(at));

            // Run again, the command finishes the work: it closes once more if the journal was still the
            // old one, and closes nothing more (but the carry-forward records) if it was new.
            const Run again = cli(closeArgs(data));
            QVERIFY2(again.code == 0, qPrintable(at + QStringLiteral(", run again: ") + again.err));
            checkPasses(journal, at);
            if (!replaced)
                QVERIFY2(testutil::journalWithoutNewIds(journal) == newJournal, qPrintable(at));
            QVERIFY2(leftovers(data).isEmpty(), qPrintable(at + leftovers(data).join(QLatin1Char(' '))));
            // Each closed record stands once in Closed/ (a second closing after a replaced journal closes
            // only the carry-forward records of the first), and the lists beside them.
            const QHash<QByteArray, int> ids = closedIds(data);
            for (const QByteArray& id : toClose)
                QVERIFY2(
                    ids.value(id) == 1,
                    qPrintable(at +
                               QStringLiteral(": %1 closed %2 times").arg(QString::fromLatin1(id)).arg(ids.value(id))));
            for (auto it = ids.cbegin(); it != ids.cend(); ++it)
                QVERIFY2(it.value() == 1, qPrintable(at + QStringLiteral(": ") + QString::fromLatin1(it.key())));
            for (const char* list : {"PlanCount.bin", "AnalitPlan.bin"})
                QCOMPARE(testutil::readFile(data + QStringLiteral("Closed/") + QLatin1String(list)),
                         testutil::readFile(m_base + QLatin1String(list)));
            QDir(data).removeRecursively();
        }
        QVERIFY(kills > 15);
    }

    void purgeKilledAtEachStep() {
        useRow();
        const QString ref = m_base + QStringLiteral("purge-ref/");
        copyTree(m_base, ref);
        QCOMPARE(cli({QStringLiteral("purge"), QStringLiteral("--data"), ref}).code, 0);
        const QByteArray purged = testutil::readFile(ref + QStringLiteral("Journal.zelt"));
        QCOMPARE(purged.size(), m_oldJournal.size() / 10 * 9);

        int kills = 0;
        for (int n = 1; n < 100; ++n) {
            const QString data = m_base + QStringLiteral("purge-%1/").arg(n);
            copyTree(m_base, data);
            const QString journal = data + QStringLiteral("Journal.zelt");
            const QStringList args{QStringLiteral("purge"), QStringLiteral("--data"), data};
            const Run run = cli(args, QByteArray::number(n) + ":KILL");
            if (!run.killed) {
                QCOMPARE(run.code, 0);
                QCOMPARE(testutil::readFile(journal), purged);
                break;
            }
            ++kills;
            const QString at = QStringLiteral("killed before operation %1").arg(n);
            checkPasses(journal, at);
            const QByteArray now = testutil::readFile(journal);
            QVERIFY2(now == m_oldJournal || now == purged, qPrintable(at));
            // A purge of a purged journal sorts it again; records of one date may change places.
            QCOMPARE(cli(args).code, 0);
            QVERIFY2(sameRecordsInDateOrder(journal, purged), qPrintable(at));
            QVERIFY2(leftovers(data).isEmpty(), qPrintable(at));
            QDir(data).removeRecursively();
        }
        QVERIFY(kills > 5);
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCrash)
#include "tst_maintenance_crash.moc"
