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

JournalRewrite::JournalRewrite(const QString& journalPath) : m_path(journalPath), m_new(journalPath) {}

JournalRewrite::~JournalRewrite() {
    if (m_fd >= 0)
        ::close(m_fd);
}

JournalRewrite::Start JournalRewrite::begin(UserDialogs& dialogs) {
    if (!QFileInfo::exists(m_path))
        return NoJournal;
    bool cancelled = false;
    m_lock = lockWithRetry(m_path, dialogs, kJournalUnavailableText, &m_error, &cancelled);
    if (!m_lock)
        return cancelled ? Cancelled : Failed;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // Gone while the lock was awaited: the same as none.
        if (errno == ENOENT)
            return NoJournal;
        m_error = systemError(QStringLiteral("Не удается открыть"), m_path);
        return Failed;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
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

bool JournalRewrite::readOld(const std::function<bool(const TJournalRecord&)>& visit) {
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
        return false;
    }
    RecordReader reader(m_fd);
    while (const TJournalRecord* r = reader.next())
        if (!visit(*r))
            return false;
    if (reader.failed()) {
        m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
        return false;
    }
    return true;
}

bool JournalRewrite::write(const TJournalRecord& record) {
    if (m_new.write(&record, sizeof record))
        return true;
    m_error = m_new.error();
    return false;
}

bool JournalRewrite::keepFragment() {
    if (m_fragment == 0)
        return true;
    QByteArray bytes(m_fragment, Qt::Uninitialized);
    const QString tornPath = m_path + QStringLiteral(".torn");
    if (!readAll(m_fd, bytes.data(), size_t(m_fragment), off_t(m_size - m_fragment))) {
        m_error = systemError(QStringLiteral("Не удается прочитать"), m_path);
        return false;
    }
    Fd torn(::open(QFile::encodeName(tornPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                   0666));
    if (torn.get() < 0 || ::write(torn.get(), bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fsync(torn.get()) != 0 || !torn.close() || !syncDirectoryOf(tornPath)) {
        m_error = systemError(QStringLiteral("Не удается записать"), tornPath);
        return false;
    }
    return true;
}

bool JournalRewrite::commit() {
    if (!keepFragment())
        return false;
    if (m_new.commit())
        return true;
    m_error = m_new.error();
    return false;
}

} // namespace tarvel
