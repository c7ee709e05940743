#pragma once

#include "FileUtil.h"

#include <QString>

#include <memory>

class UserDialogs;

// The exclusive open of the journal between program instances: an open-file-description write lock on
// a lock file beside the journal, and then one on the opened journal itself. The lock file is never
// renamed or deleted, so a rewrite of the journal by rename cannot slip past it; the lock on the journal
// makes two names of one file (a hard link in another folder) exclude each other too. The kernel drops
// both when the holder dies.
class FileLock {
public:
    enum class Status { Locked, Busy, NoLocks, Failed, NoJournal };
    // Whether the journal is opened under the lock, and how.
    enum class Journal {
        None,   // the lock file only
        Read,   // read-only, read lock on the journal; NoJournal when there is none
        Write,  // read-write; NoJournal when there is none
        Create, // read-write, created (with a missing data folder) when there is none
    };

    // One non-blocking attempt on journalPath + ".lck", then on the journal. `what` names the file in the
    // failure texts (accusative: "журнал", "справочник").
    explicit FileLock(const QString& journalPath, Journal journal = Journal::None,
                      const QString& what = QStringLiteral("журнал"));
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Status status() const { return m_status; }
    bool locked() const { return m_status == Status::Locked; }
    // For NoLocks and Failed: what went wrong, for the user.
    QString errorText() const { return m_error; }
    // The journal opened under the lock (-1 for Journal::None), and whether this lock created it.
    int journalFd() const { return m_journal.get(); }
    bool journalCreated() const { return m_created; }

    static QString lockPath(const QString& journalPath) { return journalPath + QStringLiteral(".lck"); }

private:
    Status fail(Status status, const QString& text);
    void lockJournal(const QString& journalPath, Journal journal, const QString& what);

    tarvel::fileutil::Fd m_lock;
    tarvel::fileutil::Fd m_journal;
    bool m_created = false;
    Status m_status = Status::Failed;
    QString m_error;
};

// The lock taken for one operation, asking retryText while another instance holds it. Null when the user
// gave up (error emptied; cancelled is set) or the lock cannot be taken at all (error says why). With
// Journal::Read or Write and no journal, the lock is returned with the status NoJournal.
std::unique_ptr<FileLock> lockWithRetry(const QString& journalPath, UserDialogs& dialogs, const QString& retryText,
                                        QString* error, bool* cancelled = nullptr,
                                        FileLock::Journal journal = FileLock::Journal::None,
                                        const QString& what = QStringLiteral("журнал"));
