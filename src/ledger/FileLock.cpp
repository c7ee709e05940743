/*
 * Takes the lock that keeps program instances from using one journal at the same time, and opens
 * the journal under it. The constructor makes a single attempt: the lock file first, then, if
 * asked, the journal itself through lockJournal. A failure passes through fail, which lets go of
 * whatever was taken. lockWithRetry repeats the attempt for as long as another holder is in the
 * way and the user agrees to wait.
 */
#include "FileLock.h"

#include "UserDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>

using namespace tarvel::fileutil;

namespace {

// POSIX allows either code for a lock held by someone else.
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

// Callers that need errno or a reason must build the text before the call, since dropping the
// descriptors may change errno. The journal goes before the lock file, the reverse of the order in
// which they were taken.
FileLock::Status FileLock::fail(Status status, const QString& text) {
    m_status = status;
    m_error = text;
    m_journal = Fd();
    m_lock = Fd();
    return status;
}

FileLock::FileLock(const QString& journalPath, Journal journal, const QString& what) {
    const QString folder = folderOf(journalPath);
    // Only Create makes the folder; in the other modes a missing one shows up as a failure to open
    // the lock file.
    if (journal == Journal::Create && !makePath(folder)) {
        fail(Status::Failed, QStringLiteral("Не удается создать папку данных %1: %2").arg(folder, errnoText()));
        return;
    }
    m_lock = Fd(openFile(lockPath(journalPath), O_RDWR | O_CREAT));
    if (!m_lock.valid()) {
        // O_CREAT makes a missing lock file but not its folder, so ENOENT here speaks of the path
        // and not of the file. The wording also depends on the exact word passed in `what`.
        const int code = errno;
        // The journal's windows have said this of a missing folder from the start; other files are named.
        if ((code == ENOENT || code == ENOTDIR) && what == QStringLiteral("журнал"))
            fail(Status::Failed, QStringLiteral("Папка данных %1 не найдена").arg(folder));
        else if (code == ENOENT || code == ENOTDIR) {
            const QString notFolder = notFolderOnPath(journalPath);
            fail(Status::Failed, QStringLiteral("Не удается открыть %1 %2: %3")
                                     .arg(what, journalPath,
                                          notFolder.isEmpty() ? QStringLiteral("папка данных %1 не найдена").arg(folder)
                                                              : notFolder + QStringLiteral(" - это не папка")));
        } else if (code == EACCES || code == EPERM)
            fail(Status::Failed, QStringLiteral("Не удается открыть %1 %2: нет доступа к папке данных %3")
                                     .arg(what, journalPath, folder));
        else if (code == ELOOP || code == EINVAL)
            // The one case where the lock file must be named: someone put something else in its place.
            fail(Status::Failed, QStringLiteral("Не удается открыть %1 %2: на месте файла блокировки %3 "
                                                "лежит ссылка или особый файл")
                                     .arg(what, journalPath, lockPath(journalPath)));
        else
            fail(Status::Failed,
                 QStringLiteral("Не удается открыть %1 %2: %3").arg(what, journalPath, reasonText(code)));
        return;
    }
    // A write lock in every mode, so even two readers of the same path exclude each other here.
    const int code = lockOpenFile(m_lock.get(), F_WRLCK);
    if (code != 0) {
        if (busy(code))
            fail(Status::Busy, QString());
        else
            fail(noLocks(code) ? Status::NoLocks : Status::Failed,
                 QStringLiteral("Файловая система папки данных %1 не позволяет заблокировать %2: %3")
                     .arg(folder, what, reasonText(code)));
        return;
    }
    if (journal == Journal::None)
        m_status = Status::Locked;
    else
        lockJournal(journalPath, journal, what);
}

void FileLock::lockJournal(const QString& journalPath, Journal journal, const QString& what) {
    // The access mode has to suit the lock taken below: a read lock needs a descriptor open for
    // reading, a write lock one open for writing.
    int flags = journal == Journal::Read ? O_RDONLY : O_RDWR;
    if (journal == Journal::Create)
        flags |= O_CREAT;
    QString error;
    m_journal = Fd(openFile(journalPath, flags, &error, &m_created));
    if (!m_journal.valid()) {
        // This does not go through fail: the lock file stays locked, so the caller can act on the
        // absence of the journal while other instances are kept out.
        if (errno == ENOENT && journal != Journal::Create) {
            m_status = Status::NoJournal;
            return;
        }
        fail(Status::Failed, error);
        return;
    }
    // Two readers that reach one file through hard links in different folders use different lock
    // files and may share it; a writer on either side gets Busy.
    const int code = lockOpenFile(m_journal.get(), journal == Journal::Read ? F_RDLCK : F_WRLCK);
    if (code == 0) {
        m_status = Status::Locked;
        return;
    }
    // A journal this lock made is empty and nobody else's yet; it must not stay behind as a new file.
    if (m_created)
        (void)removeFile(journalPath);
    // By now a journal made here has been removed, while the lock file was still held; fail
    // releases it.
    if (busy(code))
        fail(Status::Busy, QString());
    else
        fail(noLocks(code) ? Status::NoLocks : Status::Failed,
             QStringLiteral("Файловая система папки данных %1 не позволяет заблокировать %2: %3")
                 .arg(folderOf(journalPath), what, reasonText(code)));
}

FileLock::~FileLock() = default;

std::unique_ptr<FileLock> lockWithRetry(const QString& journalPath, UserDialogs& dialogs, const QString& retryText,
                                        QString* error, bool* cancelled, FileLock::Journal journal,
                                        const QString& what) {
    if (cancelled)
        *cancelled = false;
    // There is no limit on the attempts; the loop ends with a lock, a failure other than Busy, or
    // the user's refusal. NoJournal counts as success, so the caller must check status() before
    // using the descriptor.
    for (;;) {
        auto lock = std::make_unique<FileLock>(journalPath, journal, what);
        if (lock->locked() || lock->status() == FileLock::Status::NoJournal)
            return lock;
        if (lock->status() != FileLock::Status::Busy) {
            setError(error, lock->errorText());
            return nullptr;
        }
        // Nothing is held while the question waits for an answer.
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
