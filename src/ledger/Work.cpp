#include "Work.h"

#include "FileLock.h"
#include "FileUtil.h"
#include "UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvel {

using namespace fileutil;

namespace {

// A torn write of an earlier instance: keep its bytes beside the journal, then cut them off.
bool moveFragmentAside(int fd, const QString& path, off_t alignedSize, int fragment, QString* error) {
    // The order matters: the fragment is cut off only after its copy has been stored, so a failure
    // in between leaves the bytes in the journal.
    if (!keepTornEnd(fd, path, alignedSize, fragment, error))
        return false;
    if (!truncateFile(fd, alignedSize)) {
        setError(error, systemError(QStringLiteral("Не удается восстановить конец файла"), path));
        return false;
    }
    return true;
}

// The undo of a failed write failed too: the record may be in the file after all.
QString mayBeStoredText(const QString& failure, const QString& journalPath) {
    return failure + QStringLiteral("\r\nОтменить запись тоже не удалось (%1): запись, возможно, сохранена в "
                                    "журнале. Проверьте журнал, прежде чем вводить ее снова.")
                         .arg(systemError(QStringLiteral("не удается изменить"), journalPath));
}

} // namespace

namespace {

// What the user can do when the torn end cannot be kept aside: the file to remove or the right missing.
QString tornHint(const QString& tornPath, int code) {
    const QString file = QDir::toNativeSeparators(tornPath);
    const QString folder = QDir::toNativeSeparators(QFileInfo(tornPath).absolutePath());
    struct stat st {};
    const bool exists = ::lstat(QFile::encodeName(tornPath).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return QStringLiteral("На месте файла %1 лежит ссылка, папка или особый файл: удалите его.").arg(file);
    switch (code) {
    case EACCES:
    case EPERM:
        return exists ? QStringLiteral("Нет права записи в файл %1: дайте это право или удалите файл.").arg(file)
                      : QStringLiteral("Нет права записи в папку %1: дайте это право.").arg(folder);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Освободите место на диске папки %1.").arg(folder);
    case EROFS:
        return QStringLiteral("Папка %1 доступна только для чтения: нужна запись в нее.").arg(folder);
    default:
        return QStringLiteral("Если файл %1 мешает, удалите его.").arg(file);
    }
}

QString tornNotKeptText(const QString& failure, const QString& journalPath, const QString& tornPath, int code) {
    return failure +
           QStringLiteral("\r\nВ конце журнала %1 оборванная запись; пока ее нельзя отложить в %2, проводки "
                          "не записываются. ")
               .arg(QDir::toNativeSeparators(journalPath), QDir::toNativeSeparators(tornPath)) +
           tornHint(tornPath, code);
}

} // namespace

bool keepTornEnd(int fd, const QString& path, off_t alignedSize, int fragment, QString* error) {
    const QString tornPath = path + QStringLiteral(".torn");
    QByteArray bytes(fragment, Qt::Uninitialized);
    if (!readAll(fd, bytes.data(), size_t(fragment), alignedSize)) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), path));
        return false;
    }
    QString failure;
    Fd torn(openFile(tornPath, O_WRONLY | O_CREAT, &failure));
    if (!torn.valid()) {
        setError(error, tornNotKeptText(failure, path, tornPath, errno));
        return false;
    }
    struct stat st {};
    if (::fstat(torn.get(), &st) != 0 || !writeAll(torn.get(), bytes.constData(), bytes.size(), st.st_size) ||
        !syncFile(torn.get()) || !torn.close() || !syncDirectoryOf(tornPath)) {
        const int code = errno;
        setError(error,
                 tornNotKeptText(systemError(QStringLiteral("Не удается записать"), tornPath), path, tornPath, code));
        return false;
    }
    return true;
}

QByteArray idBytes(const QString& id) {
    return cp1251::encode(id);
}

namespace {

// One record appended to the journal held under the lock: a torn end is moved aside first; a record that
// could not be written and synced is cut off again. `size` gets the journal's aligned size before it.
bool appendLocked(const FileLock& lock, const QString& journalPath, const TJournalRecord* records, qsizetype count,
                  Durability durability, off_t* oldSize, QString* error) {
    const int fd = lock.journalFd();
    const bool existed = !lock.journalCreated();
    // A record written whole but not known to be on disk is cut off again; if that fails too, it may be
    // there after all. A failed write leaves at most a fragment, which the next append moves aside.
    const auto giveUp = [&](const QString& text, off_t size, bool written) {
        const bool undone = existed ? truncateFile(fd, size) : removeFile(journalPath);
        setError(error, undone || !written ? text : mayBeStoredText(text, journalPath));
        return false;
    };

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), journalPath));
        return false;
    }
    off_t size = st.st_size;
    const int fragment = int(size % kRecordSize);
    if (fragment != 0) {
        size -= fragment;
        if (!moveFragmentAside(fd, journalPath, size, fragment, error))
            return false;
    }
    if (oldSize)
        *oldSize = size;
    if (!writeAll(fd, records, size_t(count) * sizeof *records, size))
        return giveUp(systemError(QStringLiteral("Не удается записать"), journalPath), size, false);
    if (durability == Durability::Synced) {
        if (!syncData(fd))
            return giveUp(systemError(QStringLiteral("Не удается записать на диск"), journalPath), size, true);
        if (!existed && !syncDirectoryOf(journalPath))
            return giveUp(systemError(QStringLiteral("Не удается записать на диск"), journalPath), size, true);
    }
    return true;
}

enum class Liveness { Live, Marked, Absent, ReadFailed };

// The first live record with the identifier, read from the start of the journal held under the lock.
Liveness findLive(int fd, const QByteArray& wanted, qint64* index, TJournalRecord* found) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return Liveness::ReadFailed;
    RecordReader reader(fd);
    bool marked = false;
    while (const TJournalRecord* r = reader.next()) {
        if (r->ID.bytes() != wanted)
            continue;
        if (r->deleted()) {
            marked = true;
            continue;
        }
        *index = reader.index();
        *found = *r;
        return Liveness::Live;
    }
    if (reader.failed())
        return Liveness::ReadFailed;
    return marked ? Liveness::Marked : Liveness::Absent;
}

} // namespace

bool AppendRecord(const QString& journalPath, const TJournalRecord& record, UserDialogs& dialogs, QString* error,
                  Durability durability) {
    const std::unique_ptr<FileLock> lock =
        lockWithRetry(journalPath, dialogs, kJournalBusyText, error, nullptr, FileLock::Journal::Create);
    if (!lock)
        return false;
    const TJournalRecord copy = record;
    return appendLocked(*lock, journalPath, &copy, 1, durability, nullptr, error);
}

bool AppendRecords(const QString& journalPath, const TJournalRecord* records, qsizetype count, UserDialogs& dialogs,
                   QString* error, Durability durability) {
    const std::unique_ptr<FileLock> lock =
        lockWithRetry(journalPath, dialogs, kJournalBusyText, error, nullptr, FileLock::Journal::Create);
    if (!lock)
        return false;
    return appendLocked(*lock, journalPath, records, count, durability, nullptr, error);
}

MarkResult MarkDeleted(const QString& journalPath, TJournalList& list, const QString& id, UserDialogs& dialogs,
                       QString* error) {
    if (!entryExists(journalPath))
        return MarkResult::NoFile;
    const std::unique_ptr<FileLock> lock =
        lockWithRetry(journalPath, dialogs, kJournalBusyText, error, nullptr, FileLock::Journal::Write);
    if (!lock)
        return MarkResult::Failed;
    if (lock->status() == FileLock::Status::NoJournal)
        return MarkResult::NoFile;
    const int fd = lock->journalFd();
    const QByteArray wanted = idBytes(id);
    qint64 index = -1;
    TJournalRecord original = TJournalRecord::zero();
    const Liveness found = findLive(fd, wanted, &index, &original);
    if (found == Liveness::ReadFailed) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), journalPath));
        return MarkResult::Failed;
    }
    if (found == Liveness::Live) {
        TJournalRecord marked = original;
        marked.IfDel = 1;
        const off_t at = off_t(index) * kRecordSize;
        if (!writeAll(fd, &marked, sizeof marked, at) || !syncData(fd)) {
            const QString failure = systemError(QStringLiteral("Не удается записать"), journalPath);
            // The caller is told the mark was not stored, and the list keeps the record live: other
            // instances must not read it as deleted from the cache either.
            const bool undone = writeAll(fd, &original, sizeof original, at);
            setError(error, undone ? failure
                                   : failure + QStringLiteral("\r\nВернуть запись не удалось: она, возможно, "
                                                              "помечена удаленной в журнале."));
            return MarkResult::Failed;
        }
    }
    for (TJournalRecord* r : list) {
        if (r->ID.bytes() == wanted) {
            r->IfDel = 1;
            break;
        }
    }
    switch (found) {
    case Liveness::Live:
        return MarkResult::Stored;
    case Liveness::Marked:
        return MarkResult::AlreadyMarked;
    default:
        return MarkResult::NotInFile;
    }
}

ReplaceResult ReplaceRecord(const QString& journalPath, const QString& oldId, const TJournalRecord& record,
                            UserDialogs& dialogs, QString* error) {
    if (!entryExists(journalPath))
        return ReplaceResult::NotLive;
    const std::unique_ptr<FileLock> lock =
        lockWithRetry(journalPath, dialogs, kJournalBusyText, error, nullptr, FileLock::Journal::Write);
    if (!lock)
        return ReplaceResult::NotStored;
    if (lock->status() == FileLock::Status::NoJournal)
        return ReplaceResult::NotLive;
    const int fd = lock->journalFd();
    qint64 index = -1;
    TJournalRecord original = TJournalRecord::zero();
    switch (findLive(fd, idBytes(oldId), &index, &original)) {
    case Liveness::Live:
        break;
    case Liveness::ReadFailed:
        setError(error, systemError(QStringLiteral("Не удается прочитать"), journalPath));
        return ReplaceResult::NotStored;
    case Liveness::Marked:
    case Liveness::Absent:
        return ReplaceResult::NotLive;
    }
    off_t size = 0;
    if (!appendLocked(*lock, journalPath, &record, 1, Durability::Synced, &size, error))
        return ReplaceResult::NotStored;

    TJournalRecord marked = original;
    marked.IfDel = 1;
    const off_t at = off_t(index) * kRecordSize;
    if (writeAll(fd, &marked, sizeof marked, at) && syncData(fd))
        return ReplaceResult::Stored;
    const QString failure = systemError(QStringLiteral("Не удается записать"), journalPath);
    // Still under the lock, nobody has seen the new record: it goes again and the old one stays live.
    const bool restored = writeAll(fd, &original, sizeof original, at);
    if (restored && truncateFile(fd, size) && syncData(fd)) {
        setError(error, failure);
        return ReplaceResult::Undone;
    }
    setError(error, failure);
    return ReplaceResult::BothLive;
}

namespace {

// Random bytes for identifiers, taken from the kernel's generator a few kilobytes at a time. A forked
// child starts with none, so that it never hands out its parent's.
struct IdPool {
    std::array<std::uint8_t, 4096> bytes;
    size_t used = 4096;
};
thread_local IdPool t_idPool;

bool refillIdPool() {
    static const int forgetOnFork = ::pthread_atfork(nullptr, nullptr, [] { t_idPool.used = t_idPool.bytes.size(); });
    (void)forgetOnFork;
    size_t filled = 0;
    while (filled < t_idPool.bytes.size()) {
        const ssize_t n = ::getrandom(t_idPool.bytes.data() + filled, t_idPool.bytes.size() - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        filled += size_t(n);
    }
    t_idPool.used = 0;
    return true;
}

} // namespace

std::array<char, 38> NewRecordIDBytes() {
    // A random (version 4) GUID, written in capitals in braces. Qt's QUuid::createUuid would draw every
    // identifier from the processor's seed instruction, which costs a closing that writes a hundred
    // thousand carry-forward records more than writing them.
    std::array<char, 38> text;
    if (t_idPool.used + 16 > t_idPool.bytes.size() && !refillIdPool()) {
        const QByteArray made = QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toLatin1();
        std::memcpy(text.data(), made.constData(), text.size());
        return text;
    }
    std::uint8_t* b = t_idPool.bytes.data() + t_idPool.used;
    t_idPool.used += 16;
    b[6] = std::uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = std::uint8_t((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    char* out = text.data();
    *out++ = '{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = '-';
        *out++ = kHex[b[i] >> 4];
        *out++ = kHex[b[i] & 0xF];
    }
    *out++ = '}';
    std::memset(b, 0, 16); // never handed out twice
    return text;
}

QString NewRecordID() {
    const std::array<char, 38> text = NewRecordIDBytes();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The identifier is encoded once and compared byte for byte, so letter case counts. The result is
// a copy, and changing it leaves the list as it is.
TJournalRecord FindJournalRecord(const TJournalList& list, const QString& id) {
    const QByteArray wanted = idBytes(id);
    for (const TJournalRecord* r : list)
        if (r->ID.bytes() == wanted)
            return *r;
    return TJournalRecord::zero();
}

void FreeJournalList(TJournalList& list) {
    list.clear();
}

namespace {
// The kernel copies the file's pages into a page-aligned buffer several times faster than into one a
// few bytes off, as malloc would give it (eight times, measured, on AMD processors for 16 bytes off).
constexpr size_t kBufferBytes = RecordReader::kBufferRecords * sizeof(TJournalRecord);
constexpr std::align_val_t kBufferAlignment{4096};

// The buffer a thread's last reader let go, for the next one: a load reads many pieces on each thread,
// and each page of a fresh buffer costs a fault when first filled and again when the process ends.
struct SpareBuffer {
    TJournalRecord* buffer = nullptr;
    ~SpareBuffer() { ::operator delete(buffer, kBufferAlignment); }
};
thread_local SpareBuffer t_spare;

TJournalRecord* takeBuffer() {
    if (TJournalRecord* kept = std::exchange(t_spare.buffer, nullptr))
        return kept;
    return static_cast<TJournalRecord*>(::operator new(kBufferBytes, kBufferAlignment));
}
} // namespace

void RecordReader::BufferFree::operator()(TJournalRecord* buffer) const {
    if (!t_spare.buffer)
        t_spare.buffer = buffer;
    else
        ::operator delete(buffer, kBufferAlignment);
}

RecordReader::RecordReader(int fd) : m_fd(fd), m_buffer(takeBuffer()) {}

// For first = 100 and end = 300 reading starts at the offset of record 100, stops before record
// 300, and the index starts at 99 so that the first next() makes it 100. An end below first
// becomes an empty range; otherwise the remaining length would be negative and turn into a huge
// size_t.
RecordReader::RecordReader(int fd, qint64 first, qint64 end) : RecordReader(fd) {
    m_offset = off_t(first) * kRecordSize;
    m_end = off_t(std::max(first, end)) * kRecordSize;
    m_index = first - 1;
}

bool RecordReader::fill() {
    char* base = reinterpret_cast<char*>(m_buffer.get());
    const size_t capacity = kBufferRecords * sizeof(TJournalRecord);
    size_t got = 0;
    // Carry over a partial record from the last read.
    got = size_t(m_fragment);
    if (got)
        std::memmove(base, base + m_count * sizeof(TJournalRecord), got);
    m_fragment = 0;
    while (got < capacity && !m_eof) {
        size_t wanted = capacity - got;
        if (m_offset >= 0)
            wanted = std::min<size_t>(wanted, size_t(m_end - m_offset));
        const ssize_t n = wanted == 0     ? 0
                          : m_offset >= 0 ? ::pread(m_fd, base + got, wanted, m_offset)
                                          : ::read(m_fd, base + got, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_failed = true;
            return false;
        }
        if (n == 0)
            m_eof = true;
        got += size_t(n);
        if (m_offset >= 0)
            m_offset += n;
    }
    m_count = got / sizeof(TJournalRecord);
    m_fragment = int(got % sizeof(TJournalRecord));
    m_pos = 0;
    return m_count > 0;
}

// Position and count both start at 0, so the first call fills the buffer. A returned pointer holds
// only until a later call refills it. The index moves only with a returned record and so stays on
// the last one after the end.
const TJournalRecord* RecordReader::next() {
    if (m_pos == m_count) {
        if (m_eof || m_failed || !fill())
            return nullptr;
    }
    ++m_index;
    return &m_buffer[m_pos++];
}

} // namespace tarvel
