// NewFile with files of several buffers, whose full buffers are written on a thread of their own while
// the next is filled: the bytes in their order whatever the shape of the pieces, a write that fails on
// that thread reported with the file and the reason, every counted operation failed in turn, and the old
// target untouched by all that fails.
#include "maintenance/NewFile.h"

#include "ledger/FileUtil.h"

#include "TestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace tarvel;

namespace {

// Bytes that differ from one place to the next, so that a piece written out of place shows.
QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// `bytes` into the file: in pieces of `piece` bytes through write(), or, where `room` is set, through
// room() and add(). False where a step failed.
bool writeInPieces(NewFile& file, const QByteArray& bytes, qsizetype piece, bool room) {
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const qsizetype n = std::min(piece, bytes.size() - at);
        if (!room) {
            if (!file.write(bytes.constData() + at, size_t(n)))
                return false;
            continue;
        }
        void* into = file.room(size_t(n), 8);
        if (!into || reinterpret_cast<quintptr>(into) % 8 != 0)
            return false;
        std::memcpy(into, bytes.constData() + at, size_t(n));
        file.add(size_t(n));
    }
    return true;
}

} // namespace

class TestNewFile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;
    const QByteArray kOld = QByteArrayLiteral("the old target");

    QStringList leftovers() const { return QDir(m_dir->path()).entryList({QStringLiteral("*.new")}, QDir::Files); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_target = m_dir->filePath(QStringLiteral("target.zelt"));
        testutil::writeFile(m_target, kOld);
    }
    void cleanup() { fileutil::failOperationAt(0, 0); }

    void bytesInOrder_data() {
        const qsizetype buffer = qsizetype(NewFile::kRoomSize);
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("piece");
        QTest::addColumn<bool>("room");
        QTest::newRow("nothing") << qsizetype(0) << qsizetype(1) << false;
        QTest::newRow("less than a buffer") << qsizetype(1000) << qsizetype(7) << false;
        QTest::newRow("one buffer exactly") << buffer << buffer << false;
        QTest::newRow("a buffer and a byte") << buffer + 1 << qsizetype(4096) << false;
        QTest::newRow("pieces larger than a buffer") << 5 * buffer + 17 << 2 * buffer + 3 << false;
        QTest::newRow("byte by byte") << 3 * buffer + 5 << qsizetype(1) << false;
        QTest::newRow("records in rooms") << qsizetype(152) * 30000 << qsizetype(152) * 6898 << true;
        QTest::newRow("odd rooms, kept aligned") << 4 * buffer + 9 << qsizetype(1001) << true;
    }

    void bytesInOrder() {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, piece);
        QFETCH(bool, room);
        const QByteArray bytes = pattern(size);
        NewFile file(m_target);
        QVERIFY(file.create());
        QVERIFY(writeInPieces(file, bytes, piece, room));
        QVERIFY2(file.commit(), qPrintable(file.error()));
        QVERIFY(testutil::readFile(m_target) == bytes);
        QVERIFY(leftovers().isEmpty());
    }

    void writeFailingBehindIsReported() {
        // A file-size limit makes the write of a later buffer fail (EFBIG) on the writing thread.
        struct rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        limited.rlim_cur = 3 * NewFile::kRoomSize / 2;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool wrote = false, committed = false;
        QString error;
        {
            NewFile file(m_target);
            if (file.create()) {
                wrote = writeInPieces(file, pattern(qsizetype(6 * NewFile::kRoomSize)), 65536, false);
                committed = wrote && file.commit();
                error = file.error();
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        QVERIFY(!committed);
        QVERIFY2(error.startsWith(QStringLiteral("Не удается записать %1.new: ").arg(m_target)), qPrintable(error));
        QVERIFY2(error.endsWith(fileutil::reasonText(EFBIG)), qPrintable(error));
        QCOMPARE(testutil::readFile(m_target), kOld);
        QVERIFY(leftovers().isEmpty());
    }

    void eachOperationFailsInTurn() {
        const QByteArray bytes = pattern(qsizetype(3 * NewFile::kRoomSize + 100));
        for (int n = 1;; ++n) {
            QVERIFY2(n < 100, "the file was never written");
            fileutil::failOperationAt(n, n % 2 ? EIO : ENOSPC);
            bool done = false;
            QString error;
            {
                NewFile file(m_target);
                done = file.create() && writeInPieces(file, bytes, 100000, false) && file.commit();
                error = file.error();
            }
            const bool reached = fileutil::operationCount() >= n;
            fileutil::failOperationAt(0, 0);
            const QString at = QStringLiteral("operation %1: ").arg(n);
            if (!reached) {
                QVERIFY2(done, qPrintable(at + error));
                QVERIFY(testutil::readFile(m_target) == bytes);
                break;
            }
            // The last directory sync fails after the rename: the new file is in place, whole.
            const QByteArray now = testutil::readFile(m_target);
            QVERIFY2(!done, qPrintable(at));
            QVERIFY2(error.contains(m_target), qPrintable(at + error));
            QVERIFY2(error.endsWith(fileutil::reasonText(n % 2 ? EIO : ENOSPC)), qPrintable(at + error));
            QVERIFY2(now == kOld || now == bytes, qPrintable(at));
            QVERIFY2(leftovers().isEmpty(), qPrintable(at + leftovers().join(QLatin1Char(' '))));
            testutil::writeFile(m_target, kOld);
        }
    }
};

QTEST_GUILESS_MAIN(TestNewFile)
#include "tst_newfile.moc"
