#include "NewFile.h"

#include "ledger/FileUtil.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

namespace {

constexpr qsizetype kBufferSize = qsizetype(1) << 20;

} // namespace

NewFile::NewFile(const QString& target) : m_target(target), m_temp(target + QStringLiteral(".new")) {}

NewFile::~NewFile() {
    discard();
}

void NewFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_committed && m_created)
        ::unlink(QFile::encodeName(m_temp).constData());
    m_created = false;
}

bool NewFile::fail(const QString& what, const QString& path) {
    m_error = systemError(what, path);
    discard();
    return false;
}

bool NewFile::create() {
    if (!missingOrRegular(m_target))
        return fail(QStringLiteral("Не удается заменить"), m_target);
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(m_target).constData(), &old) == 0;
    // A rename would replace a read-only file without asking; it must stay as it is.
    if (replacing && ::access(QFile::encodeName(m_target).constData(), W_OK) != 0)
        return fail(QStringLiteral("Не удается заменить"), m_target);
    // A temporary file left by an interrupted run holds nothing anyone needs.
    if (entryExists(m_temp) && !removeFile(m_temp))
        return fail(QStringLiteral("Не удается удалить"), m_temp);
    m_fd = openFile(m_temp, O_WRONLY | O_CREAT | O_EXCL);
    if (m_fd < 0)
        return fail(QStringLiteral("Не удается создать"), m_temp);
    m_created = true;
    if (replacing && ::fchmod(m_fd, old.st_mode & 07777) != 0)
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
    m_buffer.resize(0); // keeps its capacity; clear() would free it and the next write grow it anew
    return true;
}

bool NewFile::commit() {
    if (m_fd < 0 || !flush())
        return false;
    if (!syncFile(m_fd))
        return fail(QStringLiteral("Не удается записать на диск"), m_temp);
    Fd fd(m_fd);
    m_fd = -1;
    if (!fd.close())
        return fail(QStringLiteral("Не удается записать"), m_temp);
    if (!renameFile(m_temp, m_target))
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
    if (!removeFile(m_target) || !syncDirectoryOf(m_target)) {
        m_error = systemError(QStringLiteral("Не удается удалить"), m_target);
        return false;
    }
    m_committed = false;
    m_created = false;
    return true;
}

bool copyFileSafely(const QString& source, const QString& target, QString* error) {
    Fd in(openFile(source, O_RDONLY, error));
    if (!in.valid())
        return false;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), source));
        return false;
    }
    NewFile out(target);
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

} // namespace tarvel
