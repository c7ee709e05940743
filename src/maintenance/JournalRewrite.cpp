#include "JournalRewrite.h"

#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"
#include "ledger/fast/PlainPath.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

QString hardLinkedText(const QString& journalPath, qint64 links) {
    return QStringLiteral("У журнала %1 несколько имен (жестких ссылок: %2): его нельзя переписать, иначе "
                          "имена стали бы разными журналами.\r\nОставьте журналу одно имя; записывать проводки "
                          "можно и так.")
        .arg(journalPath)
        .arg(links);
}

// The thread that lets the old journal's pages go, a piece at a time, up to where the reading asks; what
// is left when it stops goes with the last close.
struct JournalRewrite::LettingGo {
    static constexpr off_t kPiece = off_t(8) << 20;

    std::mutex lock;
    std::condition_variable changed;
    off_t wanted = 0; // the pages before this may go
    bool stop = false;
    std::thread thread;

    explicit LettingGo(int fd) { thread = std::thread(&LettingGo::run, this, fd); }
    ~LettingGo() {
        {
            const std::lock_guard<std::mutex> held(lock);
            stop = true;
        }
        changed.notify_all();
        thread.join();
    }

    void run(int fd) {
        off_t done = 0;
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return stop || wanted - done >= kPiece; });
            if (stop)
                return;
            const off_t to = done + kPiece;
            held.unlock();
            // Only advice: pages not yet written back stay, and a failure changes nothing.
            (void)::posix_fadvise(fd, done, to - done, POSIX_FADV_DONTNEED);
            held.lock();
            done = to;
        }
    }
};

JournalRewrite::JournalRewrite(const QString& journalPath) : m_path(journalPath), m_new(journalPath) {}

JournalRewrite::~JournalRewrite() {
    m_lettingGo.reset();
}

void JournalRewrite::readNoMoreBefore(qint64 record) {
    if (kPlainPath || m_fd < 0)
        return;
    // Whole pages only: the one that holds the next record is still read.
    const off_t end = std::min(off_t(record) * off_t(sizeof(TJournalRecord)), off_t(m_size)) & ~off_t(4095);
    if (!m_lettingGo) {
        if (end < LettingGo::kPiece)
            return;
        try {
            m_lettingGo = std::make_unique<LettingGo>(m_fd);
        } catch (const std::system_error&) {
            return;
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    {
        const std::lock_guard<std::mutex> held(m_lettingGo->lock);
        if (end <= m_lettingGo->wanted)
            return;
        m_lettingGo->wanted = end;
    }
    m_lettingGo->changed.notify_all();
}

JournalRewrite::Start JournalRewrite::begin(UserDialogs& dialogs) {
    if (!entryExists(m_path))
        return NoJournal;
    bool cancelled = false;
    m_lock = lockWithRetry(m_path, dialogs, kJournalUnavailableText, &m_error, &cancelled, FileLock::Journal::Read);
    if (!m_lock)
        return cancelled ? Cancelled : Failed;
    // Gone while the lock was awaited: the same as none.
    if (m_lock->status() == FileLock::Status::NoJournal)
        return NoJournal;
    m_fd = m_lock->journalFd();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
        return Failed;
    }
    // A rename would put the new journal in place of one name only: the other names would keep the old
    // file, and later postings through them would reach a journal nobody else reads.
    if (st.st_nlink > 1) {
        m_error = hardLinkedText(m_path, qint64(st.st_nlink));
        return Failed;
    }
    m_size = st.st_size;
    m_fragment = int(m_size % kRecordSize);
    if (!m_new.create()) {
        m_error = m_new.error();
        return Failed;
    }
    return Begun;
}

bool JournalRewrite::readOld(const std::function<bool(const TJournalRecord&)>& visit, qint64 first) {
    RecordReader reader(m_fd, first, m_size / kRecordSize);
    while (const TJournalRecord* r = reader.next())
        if (!visit(*r))
            return false;
    if (reader.failed()) {
        m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
        return false;
    }
    return true;
}

bool JournalRewrite::readOldAt(qint64 first, size_t count, TJournalRecord* into) {
    if (first >= 0 && qint64(count) <= oldRecords() - first &&
        readAll(m_fd, into, count * sizeof(TJournalRecord), off_t(first) * off_t(sizeof(TJournalRecord))))
        return true;
    if (first < 0 || qint64(count) > oldRecords() - first)
        errno = EINVAL;
    m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
    return false;
}

bool JournalRewrite::write(const TJournalRecord& record) {
    return write(&record, 1);
}

bool JournalRewrite::write(const TJournalRecord* records, size_t count) {
    if (m_new.write(records, count * sizeof(TJournalRecord)))
        return true;
    m_error = m_new.error();
    return false;
}

TJournalRecord* JournalRewrite::room(size_t count) {
    if (void* at = m_new.room(count * sizeof(TJournalRecord), alignof(TJournalRecord)))
        return static_cast<TJournalRecord*>(at);
    m_error = m_new.error();
    return nullptr;
}

bool JournalRewrite::commit() {
    // The new journal does not hold a torn end of the old one; its bytes are kept beside it first.
    if (m_fragment != 0 && !keepTornEnd(m_fd, m_path, off_t(m_size - m_fragment), m_fragment, &m_error))
        return false;
    if (m_new.commit())
        return true;
    m_error = m_new.error();
    return false;
}

} // namespace tarvel
