/*
 * Gives access by index to the records of a journal through the descriptor of the lock that open()
 * takes. The held lock is also the open state: without it read() and write() refuse, and close()
 * drops it.
 */
#include "RecordFile.h"

#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"

#include <sys/stat.h>

using namespace tarvel::fileutil;

RecordFile::RecordFile() = default;
// Defined here, where FileLock is a complete type, as the unique_ptr needs to delete it.
RecordFile::~RecordFile() = default;

bool RecordFile::isOpen() const {
    return m_lock != nullptr;
}

RecordFile::Opened RecordFile::open(const QString& journalPath, QString* error) {
    close();
    auto lock = std::make_unique<FileLock>(journalPath, FileLock::Journal::Write);
    switch (lock->status()) {
    case FileLock::Status::Locked:
        break;
    case FileLock::Status::NoJournal:
        return Opened::NoFile;
    case FileLock::Status::Busy:
        return Opened::Busy;
    case FileLock::Status::NoLocks:
    case FileLock::Status::Failed:
        setError(error, lock->errorText());
        return Opened::Failed;
    }
    struct stat st {};
    if (::fstat(lock->journalFd(), &st) != 0) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), journalPath));
        return Opened::Failed;
    }
    // The members change only after every check has passed; on an earlier return the local lock is
    // released and the object stays closed.
    m_path = journalPath;
    // Integer division drops the fragment: 400 bytes at 152 a record are 2 records, with 96 bytes
    // left over.
    m_count = qint64(st.st_size) / kRecordSize;
    m_lock = std::move(lock);
    // Empty keeps the lock as well, so the journal stays held until close().
    return m_count == 0 ? Opened::Empty : Opened::Records;
}

void RecordFile::close() {
    m_lock.reset();
    m_count = 0;
}

bool RecordFile::read(qint64 index, TJournalRecord* record, QString* error) const {
    if (!m_lock || index < 0 || index >= m_count)
        return false;
    if (!readAll(m_lock->journalFd(), record, kRecordSize, off_t(index * kRecordSize))) {
        setError(error, systemError(QStringLiteral("Не удается прочитать"), m_path));
        return false;
    }
    return true;
}

bool RecordFile::write(qint64 index, const TJournalRecord& record, QString* error) {
    // A closed file or an index out of range gives false with `error` untouched. The bound also
    // keeps a write from extending the file.
    if (!m_lock || index < 0 || index >= m_count)
        return false;
    const int fd = m_lock->journalFd();
    if (!writeAll(fd, &record, kRecordSize, off_t(index * kRecordSize)) || !syncData(fd)) {
        setError(error, systemError(QStringLiteral("Не удается записать"), m_path));
        return false;
    }
    return true;
}
