#include "JournalRewrite.h"

#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

JournalRewrite::JournalRewrite(const QString& journalPath) : m_path(journalPath), m_new(journalPath) {}

JournalRewrite::~JournalRewrite() = default;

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
