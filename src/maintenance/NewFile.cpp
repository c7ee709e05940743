#include "NewFile.h"

#include "ledger/FileUtil.h"
#include "ledger/fast/PlainPath.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvel {

using namespace fileutil;

namespace {

// Written bytes are handed to the disk in pieces of this size while the rest is still being made, so that
// the sync at the end waits only for the last ones.
constexpr off_t kWritebackPiece = off_t(8) << 20;

void startWriteback(int fd, off_t* writtenBack, off_t end) {
    if (end - *writtenBack < kWritebackPiece)
        return;
    // Only a start: the result is the commit's fsync's to check, and a file system without it loses nothing.
    ::sync_file_range(fd, *writtenBack, end - *writtenBack, SYNC_FILE_RANGE_WRITE);
    *writtenBack = end;
}

} // namespace

// The thread that writes the filled buffers in turn while the caller fills the next: copying into the
// page cache takes about as long as making the bytes. A few buffers wait their turn, so that the thread
// goes on with the next as soon as one is written, not once the caller has woken to hand it over.
struct NewFile::Behind {
    static constexpr size_t kBuffers = 3; // besides the one being filled, made as they are needed
    struct Piece {
        std::unique_ptr<char[]> data;
        size_t size;
        off_t at;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<char[]>> free; // written, to be filled again
    std::deque<Piece> queued;                  // in turn; the first is being written
    size_t made = 0;
    off_t written = 0; // the end of the last piece written
    bool stop = false;
    int error = 0; // the errno of the first write that failed
    std::thread thread;

    Behind() { free.reserve(kBuffers + 1); } // every buffer, the first filled one too

    void run(int fd) {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [this] { return !queued.empty() || stop; });
            if (stop)
                return;
            // The caller only adds to the back, which leaves the front where it is.
            const Piece& piece = queued.front();
            held.unlock();
            const int failure = pwriteAll(fd, piece.data.get(), piece.size, piece.at) ? 0 : errno;
            held.lock();
            if (error == 0)
                error = failure;
            written = piece.at + off_t(piece.size);
            free.push_back(std::move(queued.front().data));
            queued.pop_front();
            changed.notify_all();
        }
    }

    // Waits until every piece is written; the errno of a failed write, or 0.
    int drained(std::unique_lock<std::mutex>& held) {
        changed.wait(held, [this] { return queued.empty(); });
        return error;
    }
};

NewFile::NewFile(const QString& target)
    : m_dirFd(AT_FDCWD), m_targetName(target), m_tempName(target + QStringLiteral(".new")), m_target(target),
      m_temp(target + QStringLiteral(".new")) {}

NewFile::NewFile(const Folder& folder, const QString& name)
    : m_dirFd(folder.fd()), m_targetName(name), m_tempName(name + QStringLiteral(".new")),
      m_target(folder.filePath(name)), m_temp(folder.filePath(name) + QStringLiteral(".new")) {}

void NewFile::setTarget(const QString& name) {
    m_target = m_dirFd == AT_FDCWD ? name : QFileInfo(m_target).path() + QLatin1Char('/') + name;
    m_targetName = name;
}

NewFile::~NewFile() {
    discard();
}

void NewFile::stopWriting() {
    if (!m_behind)
        return;
    {
        const std::lock_guard<std::mutex> held(m_behind->lock);
        m_behind->stop = true;
    }
    m_behind->changed.notify_all();
    m_behind->thread.join();
    m_behind.reset();
}

void NewFile::discard() {
    stopWriting();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_committed && m_created)
        ::unlinkat(m_dirFd, QFile::encodeName(m_tempName).constData(), 0);
    m_created = false;
}

bool NewFile::fail(const QString& what, const QString& path) {
    // The message is composed first, because the close and unlink in discard() may change errno.
    m_error = systemError(what, path);
    discard();
    return false;
}

bool NewFile::create() {
    const QByteArray target = QFile::encodeName(m_targetName);
    if (!missingOrRegularAt(m_dirFd, m_targetName))
        return fail(QStringLiteral("Не удается заменить"), m_target);
    struct stat old {};
    const bool replacing = ::fstatat(m_dirFd, target.constData(), &old, 0) == 0;
    // A rename would replace a read-only file without asking; it must stay as it is.
    if (replacing && ::faccessat(m_dirFd, target.constData(), W_OK, 0) != 0)
        return fail(QStringLiteral("Не удается заменить"), m_target);
    // A temporary file left by an interrupted run holds nothing anyone needs.
    if (entryExistsAt(m_dirFd, m_tempName) && !removeFileAt(m_dirFd, m_tempName))
        return fail(QStringLiteral("Не удается удалить"), m_temp);
    m_fd = openFileAt(m_dirFd, m_tempName, m_temp, O_WRONLY | O_CREAT | O_EXCL);
    if (m_fd < 0)
        return fail(QStringLiteral("Не удается создать"), m_temp);
    m_created = true;
    if (replacing && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        return fail(QStringLiteral("Не удается создать"), m_temp);
    m_fill = std::make_unique_for_overwrite<char[]>(kRoomSize);
    m_used = 0;
    return true;
}

bool NewFile::write(const void* data, size_t size) {
    if (m_fd < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (m_used == kRoomSize && !handOver(false))
            return false;
        const size_t n = std::min(size, kRoomSize - m_used);
        std::memcpy(m_fill.get() + m_used, p, n);
        m_used += n;
        p += n;
        size -= n;
    }
    return true;
}

void* NewFile::room(size_t size, size_t align) {
    if (m_fd < 0 || size > kRoomSize)
        return nullptr;
    if ((m_used + size > kRoomSize || m_used % align != 0) && !handOver(false))
        return nullptr;
    return m_fill.get() + m_used;
}

bool NewFile::writeHere() {
    if (!writeAll(m_fd, m_fill.get(), m_used, m_offset))
        return fail(QStringLiteral("Не удается записать"), m_temp);
    m_offset += off_t(m_used);
    m_used = 0;
    startWriteback(m_fd, &m_writtenBack, m_offset);
    return true;
}

bool NewFile::handOver(bool last) {
    if (m_used == 0)
        return true;
    if (!m_behind) {
        // The plain path writes on the caller's thread, and so does a file that fits in one buffer.
        if (kPlainPath || last)
            return writeHere();
        try {
            auto behind = std::make_unique<Behind>();
            behind->thread = std::thread(&Behind::run, behind.get(), m_fd);
            m_behind = std::move(behind);
        } catch (const std::system_error&) {
            return writeHere();
        } catch (const std::bad_alloc&) {
            return writeHere();
        }
    }
    if (!countWrite())
        return fail(QStringLiteral("Не удается записать"), m_temp);
    Behind& behind = *m_behind;
    std::unique_lock<std::mutex> held(behind.lock);
    std::unique_ptr<char[]> next;
    if (behind.free.empty() && behind.made < Behind::kBuffers && behind.error == 0) {
        held.unlock();
        next = std::unique_ptr<char[]>(new (std::nothrow) char[kRoomSize]);
        held.lock();
        if (next)
            ++behind.made;
    }
    if (!next) {
        behind.changed.wait(held, [&] { return !behind.free.empty() || behind.error != 0; });
        if (behind.error == 0) {
            next = std::move(behind.free.back());
            behind.free.pop_back();
        }
    }
    if (behind.error != 0) {
        errno = behind.error;
        held.unlock();
        return fail(QStringLiteral("Не удается записать"), m_temp);
    }
    try {
        behind.queued.push_back({std::move(m_fill), m_used, m_offset});
    } catch (const std::bad_alloc&) {
        held.unlock();
        errno = ENOMEM;
        return fail(QStringLiteral("Не удается записать"), m_temp);
    }
    m_fill = std::move(next);
    const off_t written = behind.written;
    held.unlock();
    behind.changed.notify_all();
    // What is written by now is handed to the disk here, while the writing thread goes on.
    startWriteback(m_fd, &m_writtenBack, written);
    m_offset += off_t(m_used);
    m_used = 0;
    return true;
}

bool NewFile::commit() {
    if (m_fd < 0 || !handOver(true))
        return false;
    if (m_behind) {
        std::unique_lock<std::mutex> held(m_behind->lock);
        const int error = m_behind->drained(held);
        held.unlock();
        stopWriting();
        if (error != 0) {
            errno = error;
            return fail(QStringLiteral("Не удается записать"), m_temp);
        }
    }
    if (!syncFile(m_fd))
        return fail(QStringLiteral("Не удается записать на диск"), m_temp);
    Fd fd(m_fd);
    m_fd = -1;
    if (!fd.close())
        return fail(QStringLiteral("Не удается записать"), m_temp);
    if (!renameFileAt(m_dirFd, m_tempName, m_targetName))
        return fail(QStringLiteral("Не удается заменить"), m_target);
    m_committed = true;
    if (!syncDirectory()) {
        m_error = systemError(QStringLiteral("Не удается записать на диск"), m_target);
        return false;
    }
    return true;
}

bool NewFile::syncDirectory() {
    return m_dirFd == AT_FDCWD ? syncDirectoryOf(m_target) : syncFolder(m_dirFd);
}

bool NewFile::removeCommitted() {
    if (!m_committed)
        return true;
    if (!removeFileAt(m_dirFd, m_targetName) || !syncDirectory()) {
        m_error = systemError(QStringLiteral("Не удается удалить"), m_target);
        return false;
    }
    m_committed = false;
    m_created = false;
    return true;
}

namespace {

bool copyTo(const QString& source, NewFile& out, QString* error) {
    Fd in(openFile(source, O_RDONLY, error));
    if (!in.valid())
        return false;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), source));
        return false;
    }
    if (!out.create()) {
        setError(error, out.error());
        return false;
    }
    QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
    for (off_t at = 0; at < st.st_size;) {
        const size_t n = size_t(std::min<off_t>(chunk.size(), st.st_size - at));
        if (!readAll(in.get(), chunk.data(), n, at)) {
            setError(error, systemError(QStringLiteral("Не удается прочитать"), source));
            return false;
        }
        if (!out.write(chunk.constData(), n)) {
            setError(error, out.error());
            return false;
        }
        at += off_t(n);
    }
    if (!out.commit()) {
        setError(error, out.error());
        return false;
    }
    return true;
}

} // namespace

bool copyFileSafely(const QString& source, const QString& target, QString* error) {
    NewFile out(target);
    return copyTo(source, out, error);
}

bool copyFileInto(const QString& source, const Folder& folder, const QString& name, QString* error) {
    NewFile out(folder, name);
    return copyTo(source, out, error);
}

} // namespace tarvel
