/*
 * Drives appending to, marking in and loading of the journal on real files and compares the bytes
 * afterwards. The journal is a plain row of records of kRecordSize bytes, and an operation that
 * cannot finish must leave it unchanged or say that it may have changed. Contention is made with
 * FileLock objects in this process and with a helper program run several times over; disk trouble
 * comes from a file size limit or from the failure counter in fileutil. Questions to the user go
 * to m_dialogs, which answers by script and keeps what was asked.
 */
#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/Work.h"

#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvel;
using testutil::Posting;
using testutil::record;

class TestJournalFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void appendCreatesAndGrows();
    void appendIntoMissingDirectoryCreatesIt();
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
    void concurrentAppendsFromManyProcesses_data();
    void concurrentAppendsFromManyProcesses();
    void plantedTornLinkLeavesItsTargetAlone();
    void tornEndThatCannotBeKeptSaysWhatToDo_data();
    void tornEndThatCannotBeKeptSaysWhatToDo();
    void journalThatIsNoFileRefused_data();
    void journalThatIsNoFileRefused();
    void hardLinkedNamesExcludeEachOther();
    void failedAppendIsUndoneOrSaysSo();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    ScriptedDialogs m_dialogs;
};

void TestJournalFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Journal.zelt"));
    // Drops the scripted answers, the question hook and the recorded entries, so that nothing of
    // one test reaches the next.
    m_dialogs = ScriptedDialogs();
}

void TestJournalFile::appendCreatesAndGrows() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .debet = 50, .credit = 51, .sum = 10});
    const TJournalRecord b = record({.date = QStringLiteral("02.02.2026"), .debet = 51, .credit = 50, .sum = -3});
    QVERIFY(AppendRecord(m_path, a, m_dialogs));
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
    QVERIFY(AppendRecord(m_path, b, m_dialogs));
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a) + testutil::recordBytes(b));
    // A free journal is written without asking the user anything.
    QVERIFY(m_dialogs.entries.isEmpty());
}

void TestJournalFile::appendIntoMissingDirectoryCreatesIt() {
    const QString path = m_dir->filePath(QStringLiteral("absent/deeper/Journal.zelt"));
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026")});
    QVERIFY(AppendRecord(path, a, m_dialogs));
    QCOMPARE(testutil::readFile(path), testutil::recordBytes(a));

    // A plain file where the folder should be: nothing can be made, and the message names the folder.
    testutil::writeFile(m_dir->filePath(QStringLiteral("plain")), QByteArray());
    const QString blocked = m_dir->filePath(QStringLiteral("plain/Journal.zelt"));
    QString error;
    // The folder's parent part is a file, so making the folder fails before there is any journal
    // to open.
    QVERIFY(!AppendRecord(blocked, a, m_dialogs, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Не удается создать папку данных ")) &&
                 error.contains(m_dir->filePath(QStringLiteral("plain"))),
             qPrintable(error));
    QVERIFY(m_dialogs.entries.isEmpty());
}

void TestJournalFile::appendMovesTornFragmentAside() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    const TJournalRecord b = record({.date = QStringLiteral("03.02.2026"), .sum = 2});
    const QByteArray torn("\x01\x02\x03\x04\x05", 5);
    // The file is 152 + 5 = 157 bytes long, and the remainder of 5 is what shows a torn end. A
    // record put straight after it would start at 157 instead of 152 and every later read would be
    // out of step.
    testutil::writeFile(m_path, testutil::recordBytes(a) + torn);
    QVERIFY(AppendRecord(m_path, b, m_dialogs));
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a) + testutil::recordBytes(b));
    // The fragment is kept beside the journal, byte for byte, and not thrown away.
    QCOMPARE(testutil::readFile(m_path + QStringLiteral(".torn")), torn);
}

void TestJournalFile::shortWriteIsCutBack() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    testutil::writeFile(m_path, testutil::recordBytes(a));
    // A file size limit 100 bytes past the end: the write stops part-way, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit comes back short or with an error; by default
    // the signal would end the test process.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    // The limit is 252 bytes. The file has 152 and the new record would take it to 304, so 100
    // bytes fit and then have to be cut off again. Just the soft limit is lowered, since that can
    // be raised again without special rights.
    tight.rlim_cur = kRecordSize + 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QString error;
    const bool written = AppendRecord(m_path, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error);
    // The limit holds for the whole process, so it is lifted before a failing check can leave the
    // test.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
}

void TestJournalFile::busyJournalRetriesThenWrites() {
    // A lock held in this same process also makes the journal busy, so no second process is
    // needed. The pointer lets the hook below release it in the middle of the append.
    auto other = std::make_unique<FileLock>(m_path);
    QVERIFY(other->locked());
    int asked = 0;
    // The hook runs while a question is open. The first question leaves the lock in place and the
    // retry finds the journal busy again; during the second the lock goes, and the next retry
    // writes.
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
    // Try again at the first question, give up at the second.
    m_dialogs.answers = {true, false};
    // Filled beforehand to show that giving up clears the text: the user's own choice is not
    // reported as an error.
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
    // The file and the list are searched separately, each from its start. In the file the record
    // with sum 2 comes first, in the list the one with sum 3, so the two marks land on different
    // records.
    QCOMPARE(MarkDeleted(m_path, list, id, m_dialogs), MarkResult::Stored);
    const QList<TJournalRecord> file = testutil::readJournal(m_path);
    QCOMPARE(file[0].IfDel, 0);
    QCOMPARE(file[1].IfDel, 1);
    QCOMPARE(file[2].IfDel, 0);
    QCOMPARE(list.at(0)->IfDel, 1);
    QCOMPARE(list.at(1)->IfDel, 0);
    // Brings the expected records up to date, so that the comparison below proves that no byte but
    // the flag has changed.
    recs[1].IfDel = 1;
    QCOMPARE(testutil::readFile(m_path),
             testutil::recordBytes(recs[0]) + testutil::recordBytes(recs[1]) + testutil::recordBytes(recs[2]));
}

void TestJournalFile::markAlreadyDeleted() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .deleted = true});
    testutil::writeJournal(m_path, {a});
    TJournalList list;
    // The list is empty here, so the answer comes from the flag already set in the file.
    QCOMPARE(MarkDeleted(m_path, list, a.ID.text(), m_dialogs), MarkResult::AlreadyMarked);
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
}

void TestJournalFile::markWithoutFile() {
    TJournalList list;
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026")});
    list.append(a);
    // Without a journal the record in the list stays unmarked, and the attempt must not create the
    // file.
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
    // Here a journal exists and merely lacks the record; the list entry is marked all the same,
    // unlike in the test without a file.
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
    // Giving up at the question is reported as Failed, and neither the file nor the list is
    // touched.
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
        // A search without a match gives a record of 152 zero bytes, not an error.
        const TJournalRecord none = FindJournalRecord(list, id);
        QCOMPARE(testutil::recordBytes(none), QByteArray(152, '\0'));
    }
    FreeJournalList(list);
    QCOMPARE(list.count(), 0);
    // The list stays usable after it has been freed.
    list.append(a);
    QCOMPARE(list.at(0)->Debet, 50);
}

void TestJournalFile::concurrentAppendsFromManyProcesses_data() {
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("one name") << false;
    // The same journal reached from another folder: each name has a lock file of its own.
    QTest::newRow("two hard-linked names") << true;
}

void TestJournalFile::concurrentAppendsFromManyProcesses() {
    QFETCH(bool, hardLink);
    // Eight processes with 500 records each make 4000 records, or 608000 bytes.
    constexpr int processes = 8;
    constexpr int each = 500;
    QString other = m_path;
    if (hardLink) {
        // A hard link needs an existing file, so the journal starts out empty here; in the other
        // row the first append creates it.
        testutil::writeFile(m_path, QByteArray());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("other")));
        other = m_dir->filePath(QStringLiteral("other/Journal.zelt"));
        QCOMPARE(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(other).constData()), 0);
    }
    QList<QProcess*> running;
    for (int i = 0; i < processes; ++i) {
        auto* p = new QProcess(this);
        // Odd processes take the second name, which puts four writers on each. In the row with one
        // name both paths are the same. The last argument becomes the user name by which the
        // records are told apart below.
        p->start(QStringLiteral(JOURNAL_APPENDER),
                 {i % 2 ? other : m_path, QString::number(each), QStringLiteral("p%1").arg(i)});
        running << p;
    }
    for (QProcess* p : running) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
    }
    // A lost, doubled or partly written record would change the total size.
    QCOMPARE(testutil::readFile(m_path).size(), qsizetype(processes) * each * kRecordSize);
    const QList<TJournalRecord> recs = testutil::readJournal(m_path);
    QSet<QString> ids;
    // Holds for each user the number expected in that user's next record; an unknown user starts
    // at 0.
    QHash<QString, int> next;
    for (const TJournalRecord& r : recs) {
        ids.insert(r.ID.text());
        // Each process's records arrive whole and in its own order.
        const QString user = r.User.text();
        QCOMPARE(int(r.Debet), next.value(user));
        // The date is derived from the same number as Debet, so a record pieced together from two
        // writes would not fit.
        QCOMPARE(r.Data, 45000.0 + r.Debet);
        next[user] = r.Debet + 1;
    }
    // Identifiers must differ across processes too, not just within one.
    QCOMPARE(ids.size(), processes * each);
    QCOMPARE(next.size(), processes);
}

void TestJournalFile::plantedTornLinkLeavesItsTargetAlone() {
    // Someone with write access to the shared folder plants the torn-tail file as a link to another
    // user's file and adds a tail to the journal: the next append must not write into that file.
    const QString victim = m_dir->filePath(QStringLiteral("bashrc"));
    testutil::writeFile(victim, QByteArray("alias ls='ls'\n"));
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    // One whole record and 9 bytes over, which the append takes for a torn end and wants to put
    // into the .torn file.
    const QByteArray planted = testutil::recordBytes(a) + QByteArray("rm -rf ~\n");
    testutil::writeFile(m_path, planted);
    QVERIFY(QFile::link(victim, m_path + QStringLiteral(".torn")));
    QString error;
    QVERIFY(!AppendRecord(m_path, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error));
    // Said what blocks the postings and what to do: remove the planted file.
    QCOMPARE(error, QStringLiteral("Не удается открыть %1.torn: это символическая ссылка, а не файл\r\n"
                                   "В конце журнала %1 оборванная запись; пока ее нельзя отложить в %1.torn, "
                                   "проводки не записываются. На месте файла %1.torn лежит ссылка, папка или "
                                   "особый файл: удалите его.")
                        .arg(m_path));
    QCOMPARE(testutil::readFile(victim), QByteArray("alias ls='ls'\n"));
    // The journal keeps its tail as well: a fragment that cannot be saved must not be cut off.
    QCOMPARE(testutil::readFile(m_path), planted);
}

// The torn end cannot be kept aside: the message names the right that is missing or the space wanted.
void TestJournalFile::tornEndThatCannotBeKeptSaysWhatToDo_data() {
    QTest::addColumn<int>("operation"); // of the append: the lock, the journal, the read of the end, then .torn
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("hint");
    // The numbers count the file operations of one append in order. If AppendRecord gains or loses
    // an operation before this point, both rows have to be renumbered.
    QTest::newRow("no right to the folder") << 7 << EACCES << "Нет права записи в папку %1: дайте это право.";
    QTest::newRow("no space") << 8 << ENOSPC << "Освободите место на диске папки %1.";
}

void TestJournalFile::tornEndThatCannotBeKeptSaysWhatToDo() {
    QFETCH(int, operation);
    QFETCH(int, errorCode);
    QFETCH(QString, hint);
    // The file has 152 + 4 bytes, so the append must deal with the end before it may write.
    const QByteArray torn = testutil::recordBytes(record({.date = QStringLiteral("01.02.2026")})) + "tail";
    testutil::writeFile(m_path, torn);
    QString error;
    tarvel::fileutil::failOperationAt(operation, errorCode);
    const bool appended = AppendRecord(m_path, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error);
    // Switched off before the first check, because this class has no cleanup that would do it
    // after an early return.
    tarvel::fileutil::failOperationAt(0, 0);
    QVERIFY(!appended);
    // Just the end of the message is compared; the part before it tells of the failed operation
    // itself. The advice names the folder, not the journal, since that is where the right or the
    // space is wanted.
    QVERIFY2(error.endsWith(QStringLiteral("\r\nВ конце журнала %1 оборванная запись; пока ее нельзя отложить в "
                                           "%1.torn, проводки не записываются. ")
                                .arg(m_path) +
                            hint.arg(m_dir->path())),
             qPrintable(QString(error).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
    QCOMPARE(testutil::readFile(m_path), torn);
}

void TestJournalFile::journalThatIsNoFileRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link") << "link"
                          << "это символическая ссылка, а не файл";
    QTest::newRow("dangling link") << "dangling"
                                   << "это символическая ссылка, а не файл";
    QTest::newRow("fifo") << "fifo"
                          << "это не обычный файл";
}

void TestJournalFile::journalThatIsNoFileRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString target = m_dir->filePath(QStringLiteral("target"));
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    if (kind == QLatin1String("link")) {
        // The target ends in a torn record, so an append that followed the link would show twice:
        // by the tail moved away and by the record added.
        testutil::writeFile(target, testutil::recordBytes(a) + "tail");
        QVERIFY(QFile::link(target, m_path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(target, m_path));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    }
    // Stays empty for the dangling link and the FIFO, which have no target file.
    const QByteArray before = QFile::exists(target) ? testutil::readFile(target) : QByteArray();
    // Appending, loading and marking must all refuse with this same text.
    const QString expected = QStringLiteral("Не удается открыть %1: %2").arg(m_path, reason);

    QString error;
    QVERIFY(!AppendRecord(m_path, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error));
    QCOMPARE(error, expected);
    TJournalList list;
    // Gives the list an entry, so that the check after the load shows that a failed load leaves it
    // empty.
    list.append(a);
    // A FIFO would hang a load that opens it for reading; the test would time out.
    QCOMPARE(LoadJournal(list, m_path, 0, 1e6, LoadMode::Live, m_dialogs, &error), LoadResult::Failed);
    QCOMPARE(error, expected);
    QCOMPARE(list.count(), 0);
    QCOMPARE(MarkDeleted(m_path, list, a.ID.text(), m_dialogs, &error), MarkResult::Failed);
    QCOMPARE(error, expected);
    QCOMPARE(QFile::exists(target) ? testutil::readFile(target) : QByteArray(), before);
    // This refusal is an error and not a busy journal, so no retry is offered.
    QVERIFY(m_dialogs.entries.isEmpty());
}

void TestJournalFile::hardLinkedNamesExcludeEachOther() {
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    testutil::writeJournal(m_path, {a});
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("other")));
    const QString other = m_dir->filePath(QStringLiteral("other/Journal.zelt"));
    QCOMPARE(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(other).constData()), 0);
    {
        // Both names lead to one inode, so a lock taken on the journal itself is met under either
        // of them.
        FileLock holder(m_path, FileLock::Journal::Write);
        QVERIFY(holder.locked());
        // The other name has a lock file of its own; the journal's own lock still keeps it out.
        m_dialogs.answers = {false};
        // Cleared by the cancelled append, as in the test with one name.
        QString error = QStringLiteral("x");
        QVERIFY(!AppendRecord(other, record({.date = QStringLiteral("02.02.2026")}), m_dialogs, &error));
        QCOMPARE(m_dialogs.texts(), QStringList{kJournalBusyText});
        QVERIFY(error.isEmpty());
        TJournalList list;
        // The load asks a question of its own and needs its own answer. Declining it gives
        // Cancelled, whereas MarkDeleted reports Failed.
        m_dialogs.answers = {false};
        QCOMPARE(LoadJournal(list, other, 0, 1e6, LoadMode::Live, m_dialogs), LoadResult::Cancelled);
    }
    QCOMPARE(testutil::readFile(m_path), testutil::recordBytes(a));
    // The holder went out of scope with the block, so the same append now passes without a
    // question.
    QVERIFY(AppendRecord(other, record({.date = QStringLiteral("02.02.2026")}), m_dialogs));
    // Read through the first name, the file has the record written through the second: 2 * 152 =
    // 304 bytes.
    QCOMPARE(testutil::readFile(m_path).size(), 2 * kRecordSize);
}

void TestJournalFile::failedAppendIsUndoneOrSaysSo() {
    // Each file operation of an append in turn fails, and the one after it too (the undo): the append
    // either leaves the journal exactly as it was or says that the record may be there.
    const TJournalRecord a = record({.date = QStringLiteral("01.02.2026"), .sum = 1});
    const TJournalRecord b = record({.date = QStringLiteral("02.02.2026"), .sum = 2});
    testutil::writeJournal(m_path, {a});
    // Sets the counter to zero with no failure armed; the trial append that follows then tells how
    // many operations there are to break.
    fileutil::failOperationAt(0, 0);
    QVERIFY(AppendRecord(m_path, b, m_dialogs));
    const int operations = fileutil::operationCount();
    QVERIFY(operations >= 5);
    int maybeStored = 0;
    for (int n = 1; n <= operations; ++n) {
        // Each round starts again from a journal of one record, whatever the round before left
        // behind.
        testutil::writeJournal(m_path, {a});
        // Breaks operation n and the next one. For n = 3, operations 3 and 4 fail, so an undo that
        // directly follows the failed step fails with it.
        fileutil::failOperationAt(n, EIO, 2);
        QString error;
        const bool stored = AppendRecord(m_path, b, m_dialogs, &error);
        fileutil::failOperationAt(0, 0);
        const QByteArray file = testutil::readFile(m_path);
        // A failure may strike a step that the append can do without; success then still requires
        // both records to be complete.
        if (stored) {
            QCOMPARE(file, testutil::recordBytes(a) + testutil::recordBytes(b));
        } else if (error.contains(QStringLiteral("возможно, сохранена в журнале"))) {
            ++maybeStored;
            QVERIFY2(error.startsWith(QStringLiteral("Не удается записать на диск ")), qPrintable(error));
        } else {
            QVERIFY2(error.contains(QStringLiteral("ошибка ввода-вывода")), qPrintable(error));
            // When the message does not speak of a record that may be stored, the journal must
            // have exactly its old bytes.
            QCOMPARE(file, testutil::recordBytes(a));
        }
    }
    QCOMPARE(maybeStored, 1); // the failed sync whose undo failed too
    QVERIFY(m_dialogs.entries.isEmpty());
}

// Runs with a QCoreApplication and needs no display, as the dialogs are scripted.
QTEST_GUILESS_MAIN(TestJournalFile)
#include "tst_journalfile.moc"
