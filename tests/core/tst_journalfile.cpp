#include "ledger/FileLock.h"
#include "ledger/Work.h"

#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tarvel;
using testutil::Posting;
using testutil::record;

class TestJournalFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void appendCreatesAndGrows();
    void appendIntoMissingDirectoryFails();
    void appendMovesTornFragmentAside();
    void shortWriteIsCutBack();
    void busyJournalRetriesThenWrites();
    void busyJournalCancelWritesNothing();
    void markFirstOfDuplicateIds();
    void markAlreadyDeleted();
    void markWithoutFile();
    void markIdNotInFile();
    void markOnBusyJournalCancelledChangesNothing();
    void findAndFree();
    void concurrentAppendsFromManyProcesses();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    ScriptedDialogs m_dialogs;
};

void TestJournalFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Journal.zelt"));
    m_dialogs = ScriptedDialogs();
}

void TestJournalFile::appendCreatesAndGrows() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .debet = 50, .credit = 51, .sum = 10});
    const TJournalRecord b = record({.date = QStringLiteral("02.02.2026"), .debet = 51, .credit = 50, .sum = -3});
    QVERIFY(AppendRecord(m_path, a, m_dialogs));
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
    QVERIFY(AppendRecord(m_path, b, m_dialogs));
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a) + testutil::recordBytes(b));
    QVERIFY(m_dialogs.entries.isEmpty());
}

void TestJournalFile::appendIntoMissingDirectoryFails() {
    const QString path = m_dir->filePath(QStringLiteral("absent/Journal.zelt"));
    QString error;
    QVERIFY(!AppendRecord(path, record({.date = QStringLiteral("01.02.2026")}), m_dialogs, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_dialogs.entries.isEmpty());
}

void TestJournalFile::appendMovesTornFragmentAside() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    const TJournalRecord b = record({.date = QStringLiteral("03.02.2026"), .sum = 2});
    const QByteArray torn("\x01\x02\x03\x04\x05", 5);
    testutil::writeFile(m_path, testutil::recordBytes(a) + torn);
    QVERIFY(AppendRecord(m_path, b, m_dialogs));
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a) + testutil::recordBytes(b));
    QCOMPARE(testutil::readFile(m_path + QStringLiteral(".torn")), torn);
}

void TestJournalFile::shortWriteIsCutBack() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    testutil::writeFile(m_path, testutil::recordBytes(a));
    // A file size limit 100 bytes past the end: the write stops part-way, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = kRecordSize + 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QString error;
    const bool written = AppendRecord(m_path, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
}

void TestJournalFile::busyJournalRetriesThenWrites() {
    auto other = std::make_unique<FileLock>(m_path);
    QVERIFY(other->locked());
    int asked = 0;
    m_dialogs.onQuestion = [&](const QString&) {
        if (++asked == 2)
            other.reset(); // the other instance finishes while the second question is open
    };
    QVERIFY(AppendRecord(m_path, record({.date = QStringLiteral("01.02.2026")}), m_dialogs));
    QCOMPARE(m_dialogs.texts(), QStringList({kJournalBusyText, kJournalBusyText}));
    QCOMPARE(m_dialogs.entries.first().kind, ScriptedDialogs::Question);
    QCOMPARE(testutil::readFile(m_path).size(), kRecordSize);
}

void TestJournalFile::busyJournalCancelWritesNothing() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026")});
    testutil::writeFile(m_path, testutil::recordBytes(a));
    FileLock other(m_path);
    m_dialogs.answers = {true, false};
    QString error = QStringLiteral("x");
    QVERIFY(!AppendRecord(m_path, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error));
    QCOMPARE(m_dialogs.texts().size(), 2);
    QVERIFY(error.isEmpty());
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
}

void TestJournalFile::markFirstOfDuplicateIds() {
    const QString id = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    QList<TJournalRecord> recs{record({.date = QStringLiteral("01.02.2026"), .sum = 1}),
                               record({.date = QStringLiteral("02.02.2026"), .sum = 2, .id = id}),
                               record({.date = QStringLiteral("03.02.2026"), .sum = 3, .id = id})};
    testutil::writeJournal(m_path, recs);
    TJournalList list;
    // In the list the later file record stands first: the first of the list is marked, whatever the file.
    list.append(recs[2]);
    list.append(recs[1]);
    QCOMPARE(MarkDeleted(m_path, list, id, m_dialogs), MarkResult::Stored);
    const QList<TJournalRecord> file = testutil::readJournal(m_path);
    QCOMPARE(file[0].IfDel, 0);
    QCOMPARE(file[1].IfDel, 1);
    QCOMPARE(file[2].IfDel, 0);
    QCOMPARE(list.at(0)->IfDel, 1);
    QCOMPARE(list.at(1)->IfDel, 0);
    recs[1].IfDel = 1;
    QCOMPARE(testutil::readFile(m_path),
             testutil::recordBytes(recs[0]) + testutil::recordBytes(recs[1]) + testutil::recordBytes(recs[2]));
}

void TestJournalFile::markAlreadyDeleted() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .deleted = true});
    testutil::writeJournal(m_path, {a});
    TJournalList list;
    QCOMPARE(MarkDeleted(m_path, list, a.ID.text(), m_dialogs), MarkResult::Stored);
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
}

void TestJournalFile::markWithoutFile() {
    TJournalList list;
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026")});
    list.append(a);
    QCOMPARE(MarkDeleted(m_path, list, a.ID.text(), m_dialogs), MarkResult::NoFile);
    QCOMPARE(list.at(0)->IfDel, 0);
    QVERIFY(!QFile::exists(m_path));
}

void TestJournalFile::markIdNotInFile() {
    const TJournalRecord inFile = record({.date = QStringLiteral("01.02.2026")});
    const TJournalRecord onlyInList = record({.date = QStringLiteral("02.02.2026")});
    testutil::writeJournal(m_path, {inFile});
    TJournalList list;
    list.append(onlyInList);
    QCOMPARE(MarkDeleted(m_path, list, onlyInList.ID.text(), m_dialogs), MarkResult::NotInFile);
    QCOMPARE(list.at(0)->IfDel, 1);
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(inFile));
}

void TestJournalFile::markOnBusyJournalCancelledChangesNothing() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026")});
    testutil::writeJournal(m_path, {a});
    TJournalList list;
    list.append(a);
    FileLock other(m_path);
    m_dialogs.answers = {false};
    QCOMPARE(MarkDeleted(m_path, list, a.ID.text(), m_dialogs), MarkResult::Failed);
    QCOMPARE(m_dialogs.texts(), QStringList{kJournalBusyText});
    QCOMPARE(list.at(0)->IfDel, 0);
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
}

void TestJournalFile::findAndFree() {
    TJournalList list;
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .debet = 50, .sum = 7});
    list.append(record({.date = QStringLiteral("01.01.2026")}));
    list.append(a);
    QCOMPARE(testutil::recordBytes(FindJournalRecord(list, a.ID.text())), testutil::recordBytes(a));
    // The empty identifier of the grid's last row, and one in another letter case, find nothing.
    for (const QString& id : {QString(), a.ID.text().toLower()}) {
        const TJournalRecord none = FindJournalRecord(list, id);
        QCOMPARE(testutil::recordBytes(none), QByteArray(152, '\0'));
    }
    FreeJournalList(list);
    QCOMPARE(list.count(), 0);
    list.append(a);
    QCOMPARE(list.at(0)->Debet, 50);
}

void TestJournalFile::concurrentAppendsFromManyProcesses() {
    constexpr int processes = 8;
    constexpr int each = 500;
    QList<QProcess*> running;
    for (int i = 0; i < processes; ++i) {
        auto* p = new QProcess(this);
        p->start(QStringLiteral(JOURNAL_APPENDER), {m_path, QString::number(each), QStringLiteral("p%1").arg(i)});
        running << p;
    }
    for (QProcess* p : running) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(testutil::readFile(m_path).size(), qsizetype(processes) * each * kRecordSize);
    const QList<TJournalRecord> recs = testutil::readJournal(m_path);
    QSet<QString> ids;
    QHash<QString, int> next;
    for (const TJournalRecord& r : recs) {
        ids.insert(r.ID.text());
        // Each process's records arrive whole and in its own order.
        const QString user = r.User.text();
        QCOMPARE(int(r.Debet), next.value(user));
        QCOMPARE(r.Data, 45000.0 + r.Debet);
        next[user] = r.Debet + 1;
    }
    QCOMPARE(ids.size(), processes * each);
    QCOMPARE(next.size(), processes);
}

QTEST_GUILESS_MAIN(TestJournalFile)
#include "tst_journalfile.moc"
