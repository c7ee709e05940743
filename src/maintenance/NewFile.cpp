#include "NewFile.h"

#include "ledger/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

namespace {

constexpr qsizetype kBufferSize = qsizetype(1) << 20;
// Written bytes are handed to the disk in pieces of this size while the rest is still being made, so that
// the sync at the end waits only for the last ones.
constexpr off_t kWritebackPiece = off_t(8) << 20;

} // namespace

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

void NewFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_committed && m_created)
        ::unlinkat(m_dirFd, QFile::encodeName(m_tempName).constData(), 0);
    m_created = false;
}

bool NewFile::fail(const QString& what, const QString& path) {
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
    m_buffer.reserve(kBufferSize);
    return true;
}

bool NewFile::write(const void* data, size_t size) {
    if (m_fd < 0)
        return false;
    if (m_buffer.isEmpty() && qsizetype(size) >= kBufferSize) {
        // A piece as large as the buffer goes out as it is, not copied into it first.
        if (!writeAll(m_fd, data, size, m_offset))
            return fail(QStringLiteral("Не удается записать"), m_temp);
        m_offset += off_t(size);
        startWriteback();
        return true;
    }
    m_buffer.append(static_cast<const char*>(data), qsizetype(size));
    return m_buffer.size() < kBufferSize || flush();
}

bool NewFile::flush() {
    if (m_buffer.isEmpty())
        return true;
    if (!writeAll(m_fd, m_buffer.constData(), size_t(m_buffer.size()), m_offset))
        return fail(QStringLiteral("Не удается записать"), m_temp);
    m_offset += off_t(m_buffer.size());
    startWriteback();
    m_buffer.resize(0); // keeps its capacity; clear() would free it and the next write grow it anew
    return true;
}

void NewFile::startWriteback() {
    if (m_offset - m_writtenBack < kWritebackPiece)
        return;
    // Only a start: the result is the commit's fsync's to check, and a file system without it loses nothing.
    ::sync_file_range(m_fd, m_writtenBack, m_offset - m_writtenBack, SYNC_FILE_RANGE_WRITE);
    m_writtenBack = m_offset;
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
