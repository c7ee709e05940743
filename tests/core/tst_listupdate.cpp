#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/FileLock.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Work.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// UpdateListFile: which lines an add is applied to, what is written, and what the list in memory holds
// afterwards.

using namespace tarvel;
using testutil::listBytes;

namespace {

enum class Place { None, File, Link, Folder };

} // namespace

class TestListUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appliesToTheFileAsItIsNow_data() {
        QTest::addColumn<int>("place"); // what stands at the list's path
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("memory"); // the list afterwards
        QTest::addColumn<QByteArray>("file");    // the bytes at the path afterwards (empty: none)
        QTest::addColumn<bool>("error");
        const QStringList held = {QStringLiteral("50 = Касса")};
        const QStringList onDisk = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Банк")};
        const QString added = QStringLiteral("62 = Покупатели");
        QTest::newRow("file read anew") << int(Place::File) << true << int(ListUpdate::Written)
                                        << (onDisk + QStringList{added}) << listBytes(onDisk + QStringList{added})
                                        << false;
        // Left as it was written, though the list read from it is ordered.
        QTest::newRow("nothing to write") << int(Place::File) << false << int(ListUpdate::Unchanged) << onDisk
                                          << listBytes({onDisk[1], onDisk[0]}) << false;
        // No workstation has written the list yet: the one in memory is all there is.
        QTest::newRow("no file") << int(Place::None) << true << int(ListUpdate::Written) << (held + QStringList{added})
                                 << listBytes(held + QStringList{added}) << false;
        // Not read, not written: the change stays in memory, as after a failed write.
        QTest::newRow("link in place of the file") << int(Place::Link) << true << int(ListUpdate::Failed)
                                                   << (held + QStringList{added}) << QByteArray() << true;
        QTest::newRow("a plain file in place of the folder") << int(Place::Folder) << true << int(ListUpdate::Failed)
                                                             << (held + QStringList{added}) << QByteArray() << true;
    }
    void appliesToTheFileAsItIsNow() {
        QFETCH(int, place);
        QFETCH(bool, write);
        QFETCH(int, result);
        QFETCH(QStringList, memory);
        QFETCH(QByteArray, file);
        QFETCH(bool, error);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
        const QString target = dir.filePath(QStringLiteral("elsewhere.bin"));
        switch (Place(place)) {
        case Place::File:
            testutil::writeFile(path, listBytes({QStringLiteral("51 = Банк"), QStringLiteral("50 = Касса")}));
            break;
        case Place::Link:
            testutil::writeFile(target, listBytes({QStringLiteral("51 = Банк")}));
            QVERIFY(QFile::link(target, path));
            break;
        case Place::Folder:
            testutil::writeFile(dir.filePath(QStringLiteral("Data")), "x");
            path = dir.filePath(QStringLiteral("Data/PlanCount.bin"));
            break;
        case Place::None:
            break;
        }
        QStringList list = {QStringLiteral("50 = Касса")};
        ScriptedDialogs dialogs;
        QString why;
        const ListUpdate got = UpdateListFile(
            list, path, &LoadPlanCount, &SavePlanCount, dialogs,
            [&](QStringList& lines) {
                if (write)
                    InsertPlanCountLine(lines, QStringLiteral("62 = Покупатели"));
                return write;
            },
            &why);
        QCOMPARE(int(got), result);
        QCOMPARE(list, memory);
        QVERIFY(dialogs.entries.isEmpty());
        QCOMPARE(!why.isEmpty(), error);
        if (error)
            QVERIFY2(why.contains(QStringLiteral("PlanCount.bin")), qPrintable(why));
        if (Place(place) == Place::Link)
            QCOMPARE(testutil::readFile(target), listBytes({QStringLiteral("51 = Банк")}));
        else if (!file.isEmpty())
            QCOMPARE(testutil::readFile(path), file);
        else
            QVERIFY(!QFile::exists(path));
        // The lock file stands beside the list where the folder exists, and is left there.
        if (Place(place) != Place::Folder)
            QVERIFY(QFile::exists(FileLock::lockPath(path)));
    }

    // While another workstation holds the lock nothing is read or written; given up, the list is as it was.
    void busyLockGivenUpChangesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("AnalitPlan.bin"));
        testutil::writeFile(path, listBytes({QStringLiteral("3 = Иванов")}));
        FileLock other(path);
        QVERIFY(other.locked());
        QStringList list = {QStringLiteral("7 = Петров")};
        ScriptedDialogs dialogs;
        dialogs.answers = {false};
        bool applied = false;
        QString why;
        const ListUpdate got = UpdateListFile(
            list, path, &LoadAnalitPlan, &SaveAnalitPlan, dialogs,
            [&](QStringList&) {
                applied = true;
                return true;
            },
            &why);
        QCOMPARE(got, ListUpdate::Cancelled);
        QVERIFY(!applied);
        QCOMPARE(list, QStringList{QStringLiteral("7 = Петров")});
        QCOMPARE(dialogs.texts(), QStringList{kJournalBusyText});
        QVERIFY(why.isEmpty());
        QCOMPARE(testutil::readFile(path), listBytes({QStringLiteral("3 = Иванов")}));
    }
};

QTEST_GUILESS_MAIN(TestListUpdate)
#include "tst_listupdate.moc"
