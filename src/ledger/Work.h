#pragma once

#include "JournalList.h"
#include "JournalRecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <sys/types.h>
#include <vector>

class UserDialogs;

namespace tarvel {

inline const QString kJournalBusyText = QStringLiteral("Файл базы данных занят!\r\nПовторите попытку позже...");

enum class Durability { Synced, Unsynced };

// Appends one record at the end of the journal, creating the file when there is none. Under the lock a
// torn trailing fragment is first moved aside (to path + ".torn") and cut off, so records stay aligned.
// A busy journal asks kJournalBusyText (OK retries). False, with the file as it was, when the user
// cancels or the record could not be written and synced, the records as they were; `error` then says why
// (empty on cancel).
bool AppendRecord(const QString& journalPath, const TJournalRecord& record, UserDialogs& dialogs,
                  QString* error = nullptr, Durability durability = Durability::Synced);
// The same for many records at once: one lock, one write, one sync at the end; all of them or none.
bool AppendRecords(const QString& journalPath, const TJournalRecord* records, qsizetype count, UserDialogs& dialogs,
                   QString* error = nullptr, Durability durability = Durability::Synced);

enum class MarkResult {
    Stored,        // the first live file record with the ID and the first list record are marked
    AlreadyMarked, // the file holds the ID only in marked records: the file is unchanged, the list marked
    NotInFile,     // no file record has the ID; the list record (if any) is marked
    NoFile,        // there is no journal file; nothing changed
    Failed,        // the file could not be opened, written or synced, or the user cancelled; neither the file
                   // nor the list is marked
};

// Marks the first live record with the identifier deleted, in the file and in the list, or in neither.
// What is live is read under the same lock as the mark is written, so a posting that another instance has
// changed, deleted, purged or closed meanwhile is never marked a second time.
MarkResult MarkDeleted(const QString& journalPath, TJournalList& list, const QString& id, UserDialogs& dialogs,
                       QString* error = nullptr);

enum class ReplaceResult {
    Stored,    // the new record is appended and the old one marked
    NotLive,   // the old record is no longer live in the file (or there is no file): nothing written
    NotStored, // the user gave up on a busy journal, or the append failed: nothing written
    Undone,    // the mark failed and the appended record was cut off again: nothing live changed
    BothLive,  // the mark failed and the appended record could not be taken back: both versions are live
};

// A change of a posting: under one lock, the record with oldId must still be live in the file; then the
// new record is appended and the old one marked. `error` says why for NotStored, Undone and BothLive.
ReplaceResult ReplaceRecord(const QString& journalPath, const QString& oldId, const TJournalRecord& record,
                            UserDialogs& dialogs, QString* error = nullptr);

QString NewRecordID();
// The same, as the 38 bytes it has in the file, for a writer of many records that need not pass through text.
std::array<char, 38> NewRecordIDBytes();
// A copy of the first list record with the identifier, or an all-zero record.
TJournalRecord FindJournalRecord(const TJournalList& list, const QString& id);
void FreeJournalList(TJournalList& list);

// The bytes of a torn trailing fragment (those after alignedSize) appended, synced, to journalPath + ".torn",
// where they stay for whoever wants to look at them; the journal itself is not changed.
bool keepTornEnd(int fd, const QString& journalPath, off_t alignedSize, int fragment, QString* error);

// Whole records of an open journal, read in large chunks; a trailing fragment is never returned.
class RecordReader {
public:
    static constexpr size_t kBufferRecords = 4096;

    explicit RecordReader(int fd);
    // Only the records first .. end - 1, read at their offsets: the file position is left alone, so that
    // threads can read parts of one file at once.
    RecordReader(int fd, qint64 first, qint64 end);
    // The next record, or nullptr at the end (or on a read error, see failed()).
    const TJournalRecord* next();
    // Index in the file of the record last returned.
    qint64 index() const { return m_index; }
    // After the end: the bytes of a trailing fragment shorter than a record.
    int fragmentBytes() const { return m_fragment; }
    bool failed() const { return m_failed; }

private:
    bool fill();

    struct BufferFree {
        void operator()(TJournalRecord* buffer) const;
    };
    int m_fd;
    std::unique_ptr<TJournalRecord[], BufferFree> m_buffer;
    off_t m_offset = -1; // the next read's offset; -1: read at the file position
    off_t m_end = -1;
    size_t m_count = 0;
    size_t m_pos = 0;
    qint64 m_index = -1;
    int m_fragment = 0;
    bool m_failed = false;
    bool m_eof = false;
};

// The identifier in the byte form it has in the file.
QByteArray idBytes(const QString& id);

} // namespace tarvel
