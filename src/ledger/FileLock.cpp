/*
 * Takes the lock file first and only then opens and locks the journal, so the journal is touched
 * only by the holder of the first lock. The constructor makes one attempt and leaves the outcome
 * in the status instead of throwing. Failures pass through fail, which lets go of whatever was
 * already held. lockWithRetry repeats whole attempts with a new object each time, for as long as
 * the status is Busy and the user agrees.
 */
#include "FileLock.h"

#include "UserDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>

using namespace tarvel::fileutil;

namespace {

// POSIX lets fcntl report a conflicting lock with either code.
bool busy(int code) {
    return code == EAGAIN || code == EACCES;
}

bool noLocks(int code) {
    return code == ENOLCK || code == EINVAL || code == EOPNOTSUPP;
}

QString folderOf(const QString& journalPath) {
    return QDir::toNativeSeparators(QFileInfo(journalPath).path());
}

} // namespace

// Closing the descriptors is what releases the locks, the journal's before the lock file's. After
// a failure journalFd() therefore gives no open descriptor.
FileLock::Status FileLock::fail(Status status, const QString& text) {
    m_status = status;
    m_error = text;
    m_journal = Fd();
    m_lock = Fd();
    return status;
}

FileLock::FileLock(const QString& journalPath, Journal journal) {
    const QString folder = folderOf(journalPath);
    if (journal == Journal::Create && !makePath(folder)) {
        fail(Status::Failed, QStringLiteral("Не удается создать папку данных %1: %2").arg(folder, errnoText()));
        return;
    }
    m_lock = Fd(openFile(lockPath(journalPath), O_RDWR | O_CREAT));
    if (!m_lock.valid()) {
        // Kept at once, because building the messages below may change errno.
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            fail(Status::Failed, QStringLiteral("Папка данных %1 не найдена").arg(folder));
        else if (code == EACCES || code == EPERM)
            fail(
                Status::Failed,
                QStringLiteral("Не удается открыть журнал %1: нет доступа к папке данных %2").arg(journalPath, folder));
        else if (code == ELOOP || code == EINVAL)
            // The one case where the lock file must be named: someone put something else in its place.
            fail(Status::Failed, QStringLiteral("Не удается открыть журнал %1: на месте файла блокировки %2 "
                                                "лежит ссылка или особый файл")
                                     .arg(journalPath, lockPath(journalPath)));
        else
            fail(Status::Failed, QStringLiteral("Не удается открыть журнал %1: %2").arg(journalPath, reasonText(code)));
        return;
    }
    // The result is the error code itself, 0 for success; errno is not consulted here.
    const int code = lockOpenFile(m_lock.get(), F_WRLCK);
    if (code != 0) {
        // Busy carries no text, since lockWithRetry answers it with the caller's question instead
        // of an error.
        if (busy(code))
            fail(Status::Busy, QString());
        else
            fail(noLocks(code) ? Status::NoLocks : Status::Failed,
                 QStringLiteral("Файловая система папки данных %1 не позволяет заблокировать журнал: %2")
                     .arg(folder, reasonText(code)));
        return;
    }
    if (journal == Journal::None)
        m_status = Status::Locked;
    else
        lockJournal(journalPath, journal);
}

// Called by the constructor with the lock file already locked. It must end by setting a status on
// every path, as the constructor does nothing afterwards.
void FileLock::lockJournal(const QString& journalPath, Journal journal) {
    // The access mode has to match the lock taken below: fcntl grants a write lock only on a
    // descriptor open for writing, and a read lock only on one open for reading.
    int flags = journal == Journal::Read ? O_RDONLY : O_RDWR;
    if (journal == Journal::Create)
        flags |= O_CREAT;
    QString error;
    m_journal = Fd(openFile(journalPath, flags, &error, &m_created));
    if (!m_journal.valid()) {
        if (errno == ENOENT && journal != Journal::Create) {
            // Set directly and not through fail, so the lock file stays locked and the caller can
            // act on the absence of the journal.
            m_status = Status::NoJournal;
            return;
        }
        fail(Status::Failed, error);
        return;
    }
    // Readers still exclude each other, because the lock on the lock file is a write lock in every
    // mode.
    const int code = lockOpenFile(m_journal.get(), journal == Journal::Read ? F_RDLCK : F_WRLCK);
    if (code == 0) {
        m_status = Status::Locked;
        return;
    }
    // A journal this lock made is empty and nobody else's yet; it must not stay behind as a new file.
    if (m_created)
        (void)removeFile(journalPath);
    if (busy(code))
        fail(Status::Busy, QString());
    else
        fail(noLocks(code) ? Status::NoLocks : Status::Failed,
             QStringLiteral("Файловая система папки данных %1 не позволяет заблокировать журнал: %2")
                 .arg(folderOf(journalPath), reasonText(code)));
}

FileLock::~FileLock() = default;

std::unique_ptr<FileLock> lockWithRetry(const QString& journalPath, UserDialogs& dialogs, const QString& retryText,
                                        QString* error, bool* cancelled, FileLock::Journal journal) {
    if (cancelled)
        *cancelled = false;
    for (;;) {
        auto lock = std::make_unique<FileLock>(journalPath, journal);
        // NoJournal counts as success here, so callers that pass Read or Write must check the
        // status before they use journalFd().
        if (lock->locked() || lock->status() == FileLock::Status::NoJournal)
            return lock;
        if (lock->status() != FileLock::Status::Busy) {
            setError(error, lock->errorText());
            return nullptr;
        }
        // The failed attempt is dropped before the question, so nothing is held while the user
        // thinks; the next round starts from the beginning.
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
