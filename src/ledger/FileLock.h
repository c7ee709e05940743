#pragma once

#include <QString>

#include <memory>

class UserDialogs;

// The exclusive open of the journal between program instances: an open-file-description write lock on
// a lock file beside the journal. The lock file is never renamed or deleted, so a rewrite of the journal
// by rename cannot slip past it; the kernel drops the lock when the holder dies.
class FileLock {
public:
    enum class Status { Locked, Busy, NoLocks, Failed };

    // One non-blocking attempt on journalPath + ".lck".
    explicit FileLock(const QString& journalPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Status status() const { return m_status; }
    bool locked() const { return m_status == Status::Locked; }
    // For NoLocks and Failed: what went wrong, for the user.
    QString errorText() const { return m_error; }

    static QString lockPath(const QString& journalPath) { return journalPath + QStringLiteral(".lck"); }

private:
    int m_fd = -1;
    Status m_status = Status::Failed;
    QString m_error;
};

// The lock taken for one operation, asking retryText while another instance holds it. Null when the user
// gave up (error emptied; cancelled is set) or the lock cannot be taken at all (error says why).
std::unique_ptr<FileLock> lockWithRetry(const QString& journalPath, UserDialogs& dialogs, const QString& retryText,
                                        QString* error, bool* cancelled = nullptr);
