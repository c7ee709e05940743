#include "Work.h"

#include "FileLock.h"
#include "FileUtil.h"
#include "UserDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

namespace {

// A torn write of an earlier instance: keep its bytes beside the journal, then cut them off.
bool moveFragmentAside(int fd, const QString& path, off_t alignedSize, int fragment) {
    QByteArray bytes(fragment, Qt::Uninitialized);
    if (!readAll(fd, bytes.data(), size_t(fragment), alignedSize))
        return false;
    QFile torn(path + QStringLiteral(".torn"));
    if (!torn.open(QIODevice::Append) || torn.write(bytes) != bytes.size() || !torn.flush() ||
        ::fsync(torn.handle()) != 0)
        return false;
    torn.close();
    if (!syncDirectoryOf(torn.fileName()))
        return false;
    return ::ftruncate(fd, alignedSize) == 0;
}

} // namespace

QByteArray idBytes(const QString& id) { return cp1251::encode(id); }

bool AppendRecord(const QString& journalPath, const TJournalRecord& record, UserDialogs& dialogs, QString* error,
                  Durability durability) {
    const TJournalRecord copy = record;
    const std::unique_ptr<FileLock> lock = lockWithRetry(journalPath, dialogs, kJournalBusyText, error);
    if (!lock)
        return false;

    const QByteArray name = QFile::encodeName(journalPath);
    const bool existed = QFileInfo::exists(journalPath);
    Fd fd(::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        setError(error, systemError(QStringLiteral("Не удается открыть"), journalPath));
        return false;
    }
    const auto giveUp = [&](const QString& text, off_t size) {
        setError(error, text);
        if (!existed)
            ::unlink(name.constData());
        else
            (void)::ftruncate(fd.get(), size);
        return false;
    };

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return giveUp(systemError(QStringLiteral("Не удается прочитать"), journalPath), 0);
    off_t size = st.st_size;
    const int fragment = int(size % kRecordSize);
    if (fragment != 0) {
        size -= fragment;
        if (!moveFragmentAside(fd.get(), journalPath, size, fragment)) {
            setError(error, systemError(QStringLiteral("Не удается восстановить конец файла"), journalPath));
            return false;
        }
    }
    if (!writeAll(fd.get(), &copy, sizeof copy, size))
        return giveUp(systemError(QStringLiteral("Не удается записать"), journalPath), size);
    if (durability == Durability::Synced) {
        if (::fdatasync(fd.get()) != 0)
            return giveUp(systemError(QStringLiteral("Не удается записать на диск"), journalPath), size);
        if (!existed && !syncDirectoryOf(journalPath))
            return giveUp(systemError(QStringLiteral("Не удается записать на диск"), journalPath), size);
    }
    // Once synced the record is on disk whatever close says; calling it unwritten would invite the
    // same posting a second time.
    if (!fd.close() && durability == Durability::Unsynced) {
        setError(error, systemError(QStringLiteral("Не удается записать"), journalPath));
        return false;
    }
    return true;
}

MarkResult MarkDeleted(const QString& journalPath, TJournalList& list, const QString& id, UserDialogs& dialogs,
                       QString* error) {
    if (!QFileInfo::exists(journalPath))
        return MarkResult::NoFile;
    const std::unique_ptr<FileLock> lock = lockWithRetry(journalPath, dialogs, kJournalBusyText, error);
    if (!lock)
        return MarkResult::Failed;

    Fd fd(::open(QFile::encodeName(journalPath).constData(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) {
        setError(error, systemError(QStringLiteral("Не удается открыть"), journalPath));
        return MarkResult::Failed;
    }
    const QByteArray wanted = idBytes(id);
    RecordReader reader(fd.get());
    bool found = false;
    while (const TJournalRecord* r = reader.next()) {
        if (r->ID.bytes() != wanted)
            continue;
        const TJournalRecord original = *r;
        TJournalRecord marked = original;
        marked.IfDel = 1;
        const off_t at = off_t(reader.index()) * kRecordSize;
        if (!writeAll(fd.get(), &marked, sizeof marked, at) || ::fdatasync(fd.get()) != 0) {
            setError(error, systemError(QStringLiteral("Не удается записать"), journalPath));
            // The caller is told the mark was not stored, and the list keeps the record live: other
            // instances must not read it as deleted from the cache either.
            (void)writeAll(fd.get(), &original, sizeof original, at);
            return MarkResult::Failed;
        }
        found = true;
        break;
    }
    if (reader.failed()) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), journalPath));
        return MarkResult::Failed;
    }
    for (TJournalRecord* r : list) {
        if (r->ID.bytes() == wanted) {
            r->IfDel = 1;
            break;
        }
    }
    return found ? MarkResult::Stored : MarkResult::NotInFile;
}

QString NewRecordID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

TJournalRecord FindJournalRecord(const TJournalList& list, const QString& id) {
    const QByteArray wanted = idBytes(id);
    for (const TJournalRecord* r : list)
        if (r->ID.bytes() == wanted)
            return *r;
    return TJournalRecord::zero();
}

void FreeJournalList(TJournalList& list) { list.clear(); }

RecordReader::RecordReader(int fd) : m_fd(fd), m_buffer(4096) {}

bool RecordReader::fill() {
    char* base = reinterpret_cast<char*>(m_buffer.data());
    const size_t capacity = m_buffer.size() * sizeof(TJournalRecord);
    size_t got = 0;
    // Carry over a partial record from the last read.
    got = size_t(m_fragment);
    if (got)
        std::memmove(base, base + m_count * sizeof(TJournalRecord), got);
    m_fragment = 0;
    while (got < capacity && !m_eof) {
        const ssize_t n = ::read(m_fd, base + got, capacity - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_failed = true;
            return false;
        }
        if (n == 0)
            m_eof = true;
        got += size_t(n);
    }
    m_count = got / sizeof(TJournalRecord);
    m_fragment = int(got % sizeof(TJournalRecord));
    m_pos = 0;
    return m_count > 0;
}

const TJournalRecord* RecordReader::next() {
    if (m_pos == m_count) {
        if (m_eof || m_failed || !fill())
            return nullptr;
    }
    ++m_index;
    return &m_buffer[m_pos++];
}

} // namespace tarvel
