/*
 * Checks the file helpers against real files: which things an open refuses and with what errno and
 * Russian text, what permission bits new files and folders get, and what a replace does with a
 * symbolic link. Before each test init makes a new temporary directory with a file called victim,
 * which some tests read back to show that nothing was written through a link. Failures are
 * injected through a counter that outlives a single test, so cleanup switches it off each time. A
 * function ending in _data supplies the rows for the test of the same name, which runs once per
 * row.
 */
#include "ledger/FileUtil.h"

#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvel;
using namespace tarvel::fileutil;

class TestFileUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Qt Test calls this after a failed test too, so a failure still armed when a check returned
    // early cannot hit the next test's files.
    void cleanup() { failOperationAt(0, 0); }
    void openRefusesWhatIsNoRegularFile_data();
    void openRefusesWhatIsNoRegularFile();
    void openThroughALinkedFolder();
    void groupWritableFolderSharesNewFiles_data();
    void groupWritableFolderSharesNewFiles();
    void makePathMakesTheParents();
    void nthOperationFails();
    void reasonsInRussian_data();
    void reasonsInRussian();
    void replaceFileRefusesALink();

private:
    // Replaced by init for each test; the assignment destroys the previous object, which removes
    // its directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestFileUtil::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    testutil::writeFile(path(QStringLiteral("victim")), QByteArray("precious"));
}

void TestFileUtil::openRefusesWhatIsNoRegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("reason");
    const QString link = QStringLiteral("это символическая ссылка, а не файл");
    const QString special = QStringLiteral("это не обычный файл");
    QTest::newRow("link, read") << "link" << O_RDONLY << ELOOP << link;
    QTest::newRow("link, append") << "link" << int(O_WRONLY | O_CREAT) << ELOOP << link;
    // The target does not exist. An open that followed the link with O_CREAT would make it, and
    // the test looks for that at its end.
    QTest::newRow("dangling link, create") << "dangling" << int(O_RDWR | O_CREAT) << ELOOP << link;
    // A FIFO must neither hang the open nor be read.
    QTest::newRow("fifo, read") << "fifo" << O_RDONLY << EINVAL << special;
    // On Linux opening a FIFO for both reading and writing succeeds at once, so the refusal cannot
    // rest on the open call failing: the kind of file has to be looked at.
    QTest::newRow("fifo, read-write") << "fifo" << O_RDWR << EINVAL << special;
    // A read-only open of a folder succeeds as well, so this too is refused by kind, with EINVAL
    // and a text of its own.
    QTest::newRow("folder") << "folder" << O_RDONLY << EINVAL << QStringLiteral("это папка, а не файл");
    // The test makes nothing for this kind, and without O_CREAT the open must not make it either.
    QTest::newRow("missing") << "missing" << O_RDONLY << ENOENT << QStringLiteral("нет такого файла или папки");
}

void TestFileUtil::openRefusesWhatIsNoRegularFile() {
    QFETCH(QString, kind);
    QFETCH(int, flags);
    QFETCH(int, errorCode);
    QFETCH(QString, reason);
    const QString name = path(QStringLiteral("Journal.zelt"));
    const QByteArray native = QFile::encodeName(name);
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(path(QStringLiteral("victim")), name));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(path(QStringLiteral("elsewhere")), name));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Journal.zelt")));

    QString error;
    // Starts as true, so the check below proves that a failed open clears it.
    bool created = true;
    QCOMPARE(openFile(name, flags, &error, &created), -1);
    // openFile has to leave the cause in errno even though it has also built the message.
    QCOMPARE(errno, errorCode);
    // The two-argument form of arg fills both places in one pass, so a percent sign in the path is
    // not taken for a placeholder.
    QCOMPARE(error, QStringLiteral("Не удается открыть %1: %2").arg(name, reason));
    QVERIFY(!created);
    QCOMPARE(testutil::readFile(path(QStringLiteral("victim"))), QByteArray("precious"));
    QVERIFY(!QFile::exists(path(QStringLiteral("elsewhere"))));
}

void TestFileUtil::openThroughALinkedFolder() {
    // The data folder itself may be a link; only the file's own name must not be one.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("data"))));
    bool created = false;
    Fd fd(openFile(path(QStringLiteral("data/Journal.zelt")), O_RDWR | O_CREAT, nullptr, &created));
    QVERIFY(fd.valid());
    QVERIFY(created);
    QVERIFY(QFile::exists(path(QStringLiteral("real/Journal.zelt"))));
    // The flag still holds true from the first open; finding the file already there must set it
    // back to false.
    Fd again(openFile(path(QStringLiteral("data/Journal.zelt")), O_RDWR | O_CREAT, nullptr, &created));
    QVERIFY(again.valid());
    QVERIFY(!created);
}

void TestFileUtil::groupWritableFolderSharesNewFiles_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("subfolderMode");
    // With a umask of 022 a new file gets at most 0644, so 0664 shows that group write was added
    // on purpose. The leading 2 is the setgid bit, which a subfolder is expected to carry on.
    QTest::newRow("shared folder") << 02775 << 0664 << 02775;
    // Without group write on the folder the umask decides: 0666 becomes 0644 and 0777 becomes
    // 0755.
    QTest::newRow("private folder") << 0755 << 0644 << 0755;
}

void TestFileUtil::groupWritableFolderSharesNewFiles() {
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(int, subfolderMode);
    // The umask belongs to the whole process; fixing it keeps the expected modes independent of
    // the user's shell.
    const mode_t oldMask = ::umask(022);
    const QString folder = path(QStringLiteral("shared"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    // Set by chmod, because the umask would strip group write from a mode given at creation.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    // Gives the permission bits with setuid, setgid and sticky, or -1 if stat fails, which equals
    // no expected mode.
    const auto modeOf = [](const QString& p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    {
        Fd fd(openFile(folder + QStringLiteral("/Journal.zelt"), O_RDWR | O_CREAT));
        QVERIFY(fd.valid());
    }
    QVERIFY(makePath(folder + QStringLiteral("/sub")));
    QString error;
    // A failing check leaves the test at once, so this result is kept until the old umask is back.
    const bool replaced = replaceFile(folder + QStringLiteral("/PlanCount.bin"), "1 = a\r\n", "x", &error);
    ::umask(oldMask);
    QVERIFY2(replaced, qPrintable(error));
    QCOMPARE(modeOf(folder + QStringLiteral("/Journal.zelt")), fileMode);
    QCOMPARE(modeOf(folder + QStringLiteral("/PlanCount.bin")), fileMode);
    QCOMPARE(modeOf(folder + QStringLiteral("/sub")), subfolderMode);
}

void TestFileUtil::makePathMakesTheParents() {
    QVERIFY(makePath(path(QStringLiteral("a/b/c"))));
    QVERIFY(QFileInfo(path(QStringLiteral("a/b/c"))).isDir());
    QVERIFY(makePath(path(QStringLiteral("a/b/c")))); // already there
    // A plain file stands where a parent folder is needed.
    QVERIFY(!makePath(path(QStringLiteral("victim/x"))));
    QCOMPARE(errno, ENOTDIR);
}

void TestFileUtil::nthOperationFails() {
    const QString name = path(QStringLiteral("f"));
    // Starts the count anew: operations 3 and 4 fail with ENOSPC and the fifth works again.
    failOperationAt(3, ENOSPC, 2);
    Fd fd(openFile(name, O_RDWR | O_CREAT)); // 1
    QVERIFY(fd.valid());
    QVERIFY(writeAll(fd.get(), "ab", 2, 0));  // 2
    QVERIFY(!writeAll(fd.get(), "cd", 2, 2)); // 3: fails, writes nothing
    QCOMPARE(errno, ENOSPC);
    QVERIFY(!syncData(fd.get())); // 4: fails too
    QCOMPARE(errno, ENOSPC);
    QVERIFY(syncData(fd.get())); // 5
    // Failed operations count as well: one open, two writes and two syncs.
    QCOMPARE(operationCount(), 5);
    QCOMPARE(testutil::readFile(name), QByteArray("ab"));
    failOperationAt(0, 0);
    QVERIFY(writeAll(fd.get(), "cd", 2, 2));
    QCOMPARE(testutil::readFile(name), QByteArray("abcd"));
}

void TestFileUtil::reasonsInRussian_data() {
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("text");
    QTest::newRow("ENOENT") << ENOENT << "нет такого файла или папки";
    QTest::newRow("EACCES") << EACCES << "нет доступа";
    QTest::newRow("EPERM") << EPERM << "нет доступа";
    QTest::newRow("ENOSPC") << ENOSPC << "нет места на диске";
    QTest::newRow("EROFS") << EROFS << "файловая система доступна только для чтения";
    QTest::newRow("EIO") << EIO << "ошибка ввода-вывода";
    QTest::newRow("EFBIG") << EFBIG << "файл слишком велик";
    QTest::newRow("EBUSY") << EBUSY << "файл занят";
    QTest::newRow("EINVAL") << EINVAL << "недопустимый аргумент";
    // This is the general text for the code; for a link openFile gives the plainer one tested
    // above.
    QTest::newRow("ELOOP") << ELOOP << "слишком много уровней символических ссылок";
    // Anything else keeps the system's own text.
    QTest::newRow("EXDEV") << EXDEV << QString::fromLocal8Bit(std::strerror(EXDEV));
}

void TestFileUtil::reasonsInRussian() {
    QFETCH(int, errorCode);
    QFETCH(QString, text);
    QCOMPARE(reasonText(errorCode), text);
    // systemError takes the cause from errno, so it is set right before the call.
    errno = errorCode;
    QCOMPARE(systemError(QStringLiteral("Не удается записать"), QStringLiteral("/d/f")),
             QStringLiteral("Не удается записать /d/f: ") + text);
}

void TestFileUtil::replaceFileRefusesALink() {
    const QString name = path(QStringLiteral("PlanCount.bin"));
    QVERIFY(QFile::link(path(QStringLiteral("victim")), name));
    QString error;
    QVERIFY(!replaceFile(name, "1 = a\r\n", QStringLiteral("Не удается записать файл"), &error));
    QCOMPARE(error, QStringLiteral("Не удается записать файл %1: это символическая ссылка, а не файл").arg(name));
    QCOMPARE(testutil::readFile(path(QStringLiteral("victim"))), QByteArray("precious"));
    // The link must also survive as a link, not give way to a new regular file.
    QVERIFY(QFileInfo(name).isSymLink());
}

QTEST_GUILESS_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
