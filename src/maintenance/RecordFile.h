#pragma once

#include "ledger/JournalRecord.h"

#include <QString>

#include <memory>

class FileLock;

// The journal file record by record, in file order, for the direct record editor: opened with the
// journal's lock, which it holds until close(), so that every other load, append or mark waits meanwhile.
class RecordFile {
public:
    enum class Opened { Records, NoFile, Empty, Busy, Failed };

    RecordFile();
    ~RecordFile();

    // One attempt: a journal held by another instance is Busy. `error` says why for Failed.
    Opened open(const QString& journalPath, QString* error);
    void close();
    bool isOpen() const;

    // Whole records; a trailing fragment shorter than a record is not one.
    qint64 count() const { return m_count; }
    bool read(qint64 index, TJournalRecord* record, QString* error) const;
    // Writes exactly the 152 bytes of the record at its place and syncs them; the file size is unchanged.
    bool write(qint64 index, const TJournalRecord& record, QString* error);

private:
    QString m_path;
    std::unique_ptr<FileLock> m_lock;
    qint64 m_count = 0;
};
