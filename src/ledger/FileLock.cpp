#include "FileLock.h"

#include "UserDialogs.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

FileLock::FileLock(const QString& journalPath) {
    const QByteArray path = QFile::encodeName(lockPath(journalPath));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_error = QStringLiteral("Не удается открыть файл блокировки %1: %2")
                      .arg(lockPath(journalPath), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0) {
        m_status = Status::Locked;
        return;
    }
    const int err = errno;
    if (err == EAGAIN || err == EACCES) {
        m_status = Status::Busy;
    } else {
        m_status = (err == ENOLCK || err == EINVAL) ? Status::NoLocks : Status::Failed;
        m_error = QStringLiteral("Файловая система не позволяет заблокировать %1: %2")
                      .arg(lockPath(journalPath), QString::fromLocal8Bit(std::strerror(err)));
    }
    ::close(m_fd);
    m_fd = -1;
}

FileLock::~FileLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<FileLock> lockWithRetry(const QString& journalPath, UserDialogs& dialogs, const QString& retryText,
                                        QString* error, bool* cancelled) {
    if (cancelled)
        *cancelled = false;
    for (;;) {
        auto lock = std::make_unique<FileLock>(journalPath);
        if (lock->locked())
            return lock;
        if (lock->status() != FileLock::Status::Busy) {
            if (error)
                *error = lock->errorText();
            return nullptr;
        }
        lock.reset();
        if (!dialogs.question(retryText)) {
            if (error)
                error->clear();
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
    }
}
