#pragma once

#include "NewFile.h"

#include "ledger/FileUtil.h"
#include "ledger/JournalRecord.h"
#include "ledger/Work.h"
#include "ledger/fast/PartedRead.h"

#include <QString>

#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <vector>

class FileLock;
class UserDialogs;

namespace tarvel {

// The refusal to rewrite a journal that has more than one name (hard links).
QString hardLinkedText(const QString& journalPath, qint64 links);

// A new journal written beside the old one and put in its place by one rename, all under the journal's
// lock, which is held until the rewrite is dropped. Dropped before commit(), it leaves the journal as
// it was.
class JournalRewrite {
public:
    enum Start { Begun, NoJournal, Cancelled, Failed };

    explicit JournalRewrite(const QString& journalPath);
    ~JournalRewrite();

    // Takes the lock (a busy journal asks kJournalUnavailableText; OK retries), opens the old journal and
    // creates the new one. A journal with more than one name (hard links) is refused: Failed.
    Start begin(UserDialogs& dialogs);
    // The records of the old journal from its record `first` on (0: its start), in file order; the
    // visitor returns false to stop. False when it stopped or a read failed (error() then says why).
    bool readOld(const std::function<bool(const TJournalRecord&)>& visit, qint64 first = 0);
    // The same in `parts` stretches of the file read at once, one thread each (the caller's the first):
    // visit(part, first, index, record) for every record of the part that starts at record `first`, in
    // file order, on the part's thread; visit must not throw. False when a read failed; std::bad_alloc
    // when a part had no memory for its reading.
    template <class Visit> bool readOldInParts(qint64 parts, const Visit& visit);
    // Whole records of the old journal.
    qint64 oldRecords() const { return m_size / qint64(sizeof(TJournalRecord)); }
    // `count` records of the old journal from its record `first` on, read into `into`.
    bool readOldAt(qint64 first, size_t count, TJournalRecord* into);
    // The old journal's records before `record` are not read again: their pages in the page cache are
    // let go meanwhile, on a thread of their own (not on the plain path). The old journal is about to be
    // replaced, and its last close would otherwise free them all at once at the end; the new journal's
    // pages take the memory they free. The file itself is not touched.
    void readNoMoreBefore(qint64 record);
    bool write(const TJournalRecord& record);
    bool write(const TJournalRecord* records, size_t count);
    // Room for `count` records (at most kRoomRecords) after those written so far, filled by the caller and
    // then added: the same as write() of them without a copy. Null when the new journal failed.
    TJournalRecord* room(size_t count);
    void add(size_t count) { m_new.add(count * sizeof(TJournalRecord)); }
    static constexpr size_t kRoomRecords = NewFile::kRoomSize / sizeof(TJournalRecord);
    // A torn trailing fragment of the old journal is kept beside it (path + ".torn"), since the new
    // journal does not hold it; then the new journal replaces the old one.
    bool commit();
    // The rename was made: the new journal is in place, even when the directory sync after it failed.
    bool committed() const { return m_new.committed(); }

    const QString& error() const { return m_error; }

private:
    QString m_path;
    std::unique_ptr<FileLock> m_lock;
    int m_fd = -1;
    qint64 m_size = 0;
    int m_fragment = 0;
    NewFile m_new;
    QString m_error;
    struct LettingGo;
    std::unique_ptr<LettingGo> m_lettingGo; // stopped before the old journal is closed
};

template <class Visit> bool JournalRewrite::readOldInParts(qint64 parts, const Visit& visit) {
    parts = std::max<qint64>(1, parts);
    const qint64 records = oldRecords();
    const auto bound = [&](qint64 part) { return records * part / parts; };
    std::vector<int> failures(size_t(parts), 0);
    constexpr int kNoMemory = -1;
    forEachStretch(size_t(parts), parts, [&](size_t firstPart, size_t endPart) {
        for (size_t part = firstPart; part < endPart; ++part) {
            try {
                const qint64 first = bound(qint64(part));
                RecordReader reader(m_fd, first, bound(qint64(part) + 1));
                while (const TJournalRecord* r = reader.next())
                    visit(qint64(part), first, reader.index(), *r);
                if (reader.failed())
                    failures[part] = errno != 0 ? errno : EIO;
            } catch (const std::bad_alloc&) {
                failures[part] = kNoMemory;
            }
        }
    });
    for (const int failure : failures)
        if (failure == kNoMemory)
            throw std::bad_alloc();
    for (const int failure : failures) {
        if (failure != 0) {
            errno = failure;
            m_error = fileutil::systemError(QStringLiteral("Не удается прочитать"), m_path);
            return false;
        }
    }
    return true;
}

} // namespace tarvel
