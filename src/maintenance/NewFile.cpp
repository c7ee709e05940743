#include "NewFile.h"

#include "ledger/FileUtil.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

namespace {

constexpr qsizetype kBufferSize = qsizetype(1) << 20;

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

} // namespace

NewFile::NewFile(const QString& target) : m_target(target), m_temp(target + QStringLiteral(".new")) {}

NewFile::~NewFile() { discard(); }

void NewFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_committed && !m_temp.isEmpty())
        ::unlink(nativeName(m_temp).constData());
}

bool NewFile::fail(const QString& what, const QString& path) {
    m_error = systemError(what, path);
    discard();
    return false;
}

bool NewFile::create(mode_t mode) {
    struct stat old {};
    const bool replacing = ::stat(nativeName(m_target).constData(), &old) == 0;
    if (replacing)
        mode = old.st_mode & 07777;
    const QByteArray temp = nativeName(m_temp);
    // A temporary file left by an interrupted run holds nothing anyone needs.
    if (::unlink(temp.constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("Не удается удалить"), m_temp);
    m_fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (m_fd < 0)
        return fail(QStringLiteral("Не удается создать"), m_temp);
    // The umask must not narrow the bits of the file being replaced.
    if (replacing && ::fchmod(m_fd, mode) != 0)
        return fail(QStringLiteral("Не удается создать"), m_temp);
    m_buffer.reserve(kBufferSize);
    return true;
}

bool NewFile::write(const void* data, size_t size) {
    if (m_fd < 0)
        return false;
    m_buffer.append(static_cast<const char*>(data), qsizetype(size));
    return m_buffer.size() < kBufferSize || flush();
}

bool NewFile::flush() {
    if (m_buffer.isEmpty())
        return true;
    if (!writeAll(m_fd, m_buffer.constData(), size_t(m_buffer.size()), m_offset))
        return fail(QStringLiteral("Не удается записать"), m_temp);
    m_offset += off_t(m_buffer.size());
    m_buffer.clear();
    return true;
}

bool NewFile::commit() {
    if (m_fd < 0 || !flush())
        return false;
    if (::fsync(m_fd) != 0)
        return fail(QStringLiteral("Не удается записать на диск"), m_temp);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("Не удается записать"), m_temp);
    const QByteArray temp = nativeName(m_temp);
    const QByteArray target = nativeName(m_target);
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail(QStringLiteral("Не удается заменить"), m_target);
    m_committed = true;
    if (!syncDirectoryOf(m_target)) {
        m_error = systemError(QStringLiteral("Не удается записать на диск"), m_target);
        return false;
    }
    return true;
}

bool NewFile::removeCommitted() {
    if (!m_committed)
        return true;
    if (::unlink(nativeName(m_target).constData()) != 0 || !syncDirectoryOf(m_target)) {
        m_error = systemError(QStringLiteral("Не удается удалить"), m_target);
        return false;
    }
    m_committed = false;
    return true;
}

bool copyFileSafely(const QString& source, const QString& target, QString* error) {
    Fd in(::open(nativeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        setError(error, systemError(QStringLiteral("Не удается открыть"), source));
        return false;
    }
    NewFile out(target);
    if (!out.create()) {
        setError(error, out.error());
        return false;
    }
    QByteArray chunk(qsizetype(1) << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, systemError(QStringLiteral("Не удается прочитать"), source));
            return false;
        }
        if (n == 0)
            break;
        if (!out.write(chunk.constData(), size_t(n))) {
            setError(error, out.error());
            return false;
        }
    }
    if (!out.commit()) {
        setError(error, out.error());
        return false;
    }
    return true;
}

} // namespace tarvel
