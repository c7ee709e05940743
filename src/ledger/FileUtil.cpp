/*
 * Wraps POSIX file calls so that failures come back as false, -1 or an errno value, with Russian
 * text built from errno where a message is wanted. Counted routines pass through injectedFailure()
 * before their system call, and the one FaultPlan decides there whether the call goes ahead. The
 * path forms of open, rename and remove hand AT_FDCWD to their At forms, which hold the real work.
 * replaceFile() ties the pieces together: check the old name, write and sync a temporary, rename
 * it, sync the folder. Since errno carries the reason, clean-up calls on failure paths save it
 * first and put it back.
 */
#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel::fileutil {

namespace {

// The hook's state. Tarvel's file work runs on one thread, so plain integers do.
struct FaultPlan {
    // Set by the first counted operation or by failOperationAt(), whichever comes first; from then
    // on the environment is not looked at.
    bool environmentRead = false;
    int count = 0;   // counted operations so far
    int first = 0;   // 0: off
    int failing = 0; // how many from `first` on fail
    int errorCode = 0;
};

FaultPlan& plan() {
    static FaultPlan p;
    return p;
}

// Marks the environment as read before parsing, so an unset or malformed value is not parsed again
// at each operation. The plan changes only once the first number has parsed and a second part
// exists: "5:28:2" makes operations 5 and 6 fail with errno 28, and "5:KILL" ends the process at
// operation 5.
void readEnvironment(FaultPlan& p) {
    p.environmentRead = true;
    const QByteArray value = qgetenv("TARVEL_FAIL_FILE_OP");
    if (value.isEmpty())
        return;
    const QList<QByteArray> parts = value.split(':');
    bool ok = false;
    const int first = parts.value(0).toInt(&ok);
    if (!ok || parts.size() < 2)
        return;
    const int code = parts.at(1) == "KILL" ? kKillProcess : parts.at(1).toInt();
    p.first = first;
    p.errorCode = code;
    p.failing = parts.size() > 2 ? std::max(1, parts.at(2).toInt()) : 1;
}

// True when this operation is to fail (errno is then set).
bool injectedFailure() {
    FaultPlan& p = plan();
    if (!p.environmentRead)
        readEnvironment(p);
    // Counts even while the hook is off, so operationCount() can tell a test how many operations a
    // run has. With first = 3 and failing = 2, n = 3 and n = 4 fail, and n = 5 goes through again.
    const int n = ++p.count;
    if (p.first <= 0 || n < p.first || n >= p.first + p.failing)
        return false;
    if (p.errorCode == kKillProcess)
        ::raise(SIGKILL);
    errno = p.errorCode;
    return true;
}

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

// Group read/write (and search for a folder) for a new entry of a group-writable folder, as a shared
// repository does, whatever the umask of the user who made it.
void shareWithGroup(int fd, const struct stat& parent, bool isDir) {
    // Without group write on the parent, the entry keeps the mode that the umask gave it.
    if (!(parent.st_mode & S_IWGRP))
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    // Bits are only added: under umask 022 a new file goes from 0644 to 0664 and a new folder from
    // 0755 to 0775. The 07777 mask below takes the file type out of the comparison and of the
    // fchmod() argument. A failed fchmod() is ignored, as the entry itself is usable.
    const mode_t wanted = st.st_mode | S_IRGRP | S_IWGRP | (isDir ? S_IXGRP : 0);
    if ((st.st_mode & 07777) != (wanted & 07777))
        (void)::fchmod(fd, wanted & 07777);
}

void shareWithGroup(int fd, const QString& path, bool isDir) {
    struct stat parent {};
    if (::stat(nativeName(QFileInfo(path).absolutePath()).constData(), &parent) == 0)
        shareWithGroup(fd, parent, isDir);
}

// The folder a name relative to dirFd lies in.
bool parentOf(int dirFd, const QString& name, struct stat* parent) {
    if (dirFd == AT_FDCWD || name.contains(QLatin1Char('/')))
        return ::stat(nativeName(QFileInfo(name).absolutePath()).constData(), parent) == 0;
    // A bare name lies directly in the open folder, so the descriptor is asked; this stays right
    // even if the folder has been renamed since.
    return ::fstat(dirFd, parent) == 0;
}

} // namespace

// The result of this close is lost; a writer that must know whether it worked calls close() first,
// which leaves nothing to do here.
Fd::~Fd() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // release() empties the other object, so exactly one Fd closes the descriptor.
        m_fd = other.release();
    }
    return *this;
}

bool Fd::close() {
    // Ownership is given up before anything can fail, so the destructor cannot close the same
    // number a second time, when it may already belong to another file. An empty Fd succeeds and
    // is not counted.
    const int fd = release();
    if (fd < 0)
        return true;
    if (injectedFailure()) {
        // An injected failure still closes the descriptor, or each test run would leak one; errno
        // is saved because the real close may overwrite the injected code.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    return ::close(fd) == 0;
}

QString reasonText(int errorCode) {
    switch (errorCode) {
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case ENOSPC:
        return QStringLiteral("нет места на диске");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOLCK:
        return QStringLiteral("файловая система не поддерживает блокировку файлов");
    case EINVAL:
        return QStringLiteral("недопустимый аргумент");
    case ELOOP:
        return QStringLiteral("слишком много уровней символических ссылок");
    case EEXIST:
        return QStringLiteral("файл уже существует");
    case ENOTEMPTY:
        return QStringLiteral("папка не пуста");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("нет такого устройства");
    case EAGAIN:
        return QStringLiteral("ресурс временно недоступен");
    case ETIMEDOUT:
        return QStringLiteral("время ожидания истекло");
    case ESTALE:
        return QStringLiteral("устаревший дескриптор сетевого файла");
    case EOPNOTSUPP:
        return QStringLiteral("операция не поддерживается");
    default:
        // strerror() answers in the locale's encoding, hence fromLocal8Bit().
        return QString::fromLocal8Bit(std::strerror(errorCode));
    }
}

QString errnoText() {
    return reasonText(errno);
}

QString systemError(const QString& what, const QString& path) {
    // The three texts go in with one arg() call, so a path that contains "%3" is not itself taken
    // for a placeholder.
    return QStringLiteral("%1 %2: %3").arg(what, path, errnoText());
}

QString notFolderOnPath(const QString& path) {
    QString at = QFileInfo(path).absolutePath();
    QString found;
    // The outermost one: a file "Data" in place of the data folder is named, not a path below it.
    for (;;) {
        struct stat st {};
        // Later hits overwrite earlier ones, and the walk goes upward, so the outermost wins. For
        // /a/Data/x/f with a file at /a/Data, lstat() fails on /a/Data/x, /a/Data is recorded, /a
        // is a folder, and the loop ends at the root, which is its own parent.
        if (::lstat(nativeName(at).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            found = at;
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    return found;
}

int openFile(const QString& path, int flags, QString* error, bool* created) {
    return openFileAt(AT_FDCWD, path, path, flags, error, created);
}

int openFileAt(int dirFd, const QString& path, const QString& shown, int flags, QString* error, bool* created) {
    if (created)
        *created = false;
    // errno is set last, since building the message may change it.
    const auto fail = [&](int code, const QString& reason) {
        setError(error, QStringLiteral("Не удается открыть %1: %2").arg(shown, reason));
        errno = code;
        return -1;
    };
    if (injectedFailure())
        return fail(errno, errnoText());
    const QByteArray name = nativeName(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO without a partner, so the kind check
    // further down is reached.
    const int base = flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = -1;
    bool made = false;
    if ((flags & O_CREAT) && !(flags & O_EXCL)) {
        // Try to make it first, so that only a file this call made gets the group's rights.
        for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
            fd = ::openat(dirFd, name.constData(), base | O_EXCL, 0666);
            if (fd >= 0) {
                made = true;
                break;
            }
            if (errno != EEXIST)
                break;
            // The name existed a moment ago, so it is opened without O_CREAT. ENOENT here means
            // that it was removed between the two calls, and the loop tries to create it again;
            // the limit of eight rounds stops an endless race with another process.
            fd = ::openat(dirFd, name.constData(), base & ~O_CREAT);
            if (fd < 0 && errno != ENOENT)
                break;
        }
    } else {
        fd = ::openat(dirFd, name.constData(), base, 0666);
        // With O_CREAT and O_EXCL together, success proves that this call made the file.
        made = fd >= 0 && (flags & O_CREAT);
    }
    if (fd < 0) {
        const int code = errno;
        struct stat st {};
        // ELOOP can also come from a chain of links earlier in the path, so the last component is
        // looked at before it is called a link.
        if (code == ELOOP && ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return fail(ELOOP, QStringLiteral("это символическая ссылка, а не файл"));
        // notFolderOnPath() resolves names from the working folder, so it is asked only when dirFd
        // stands for that.
        if (code == ENOTDIR && dirFd == AT_FDCWD)
            if (const QString notFolder = notFolderOnPath(path); !notFolder.isEmpty())
                return fail(ENOTDIR, notFolder + QStringLiteral(" - это не папка"));
        return fail(code, reasonText(code));
    }
    struct stat st {};
    // The descriptor is examined, not the name, so the check holds for the very object that was
    // opened.
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code, reasonText(code));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(EINVAL, S_ISDIR(st.st_mode) ? reasonText(EISDIR) : QStringLiteral("это не обычный файл"));
    }
    // Only a FIFO needed the non-blocking open; reads and writes of a regular file never wait anyway,
    // but the descriptor is left as a plain one.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat parent {};
    if (made && parentOf(dirFd, path, &parent))
        shareWithGroup(fd, parent, false);
    if (created)
        *created = made;
    return fd;
}

bool missingOrRegular(const QString& path) {
    return missingOrRegularAt(AT_FDCWD, path);
}

bool missingOrRegularAt(int dirFd, const QString& path) {
    struct stat st {};
    // Only ENOENT counts as missing. Another error, such as ENOTDIR, gives false with its errno
    // kept, which replaceFile() uses to pick its message.
    if (::fstatat(dirFd, nativeName(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode))
        return true;
    errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
    return false;
}

bool entryExists(const QString& path) {
    return entryExistsAt(AT_FDCWD, path);
}

bool entryExistsAt(int dirFd, const QString& path) {
    struct stat st {};
    return ::fstatat(dirFd, nativeName(path).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool writeAll(int fd, const void* data, size_t size, off_t offset) {
    // The count comes first, so an injected failure leaves the file untouched.
    return countWrite() && pwriteAll(fd, data, size, offset);
}

bool pwriteAll(int fd, const void* data, size_t size, off_t offset) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A write may be short: if 4096 of 10000 bytes go out, the next round writes the remaining
        // 5904 at offset + 4096. EINTR repeats the same piece. A return of 0 sets no errno, so one
        // is supplied below. A size of zero succeeds without a system call.
        const ssize_t n = ::pwrite(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

bool countWrite() {
    return !injectedFailure();
}

bool readAll(int fd, void* data, size_t size, off_t offset) {
    if (injectedFailure())
        return false;
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file before the buffer is full is no error to pread(), so errno must be set here;
        // the bytes read so far stay in the buffer.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

bool syncData(int fd) {
    // fdatasync() may leave out metadata not needed to read the data back, such as the
    // modification time; syncFile() flushes that too.
    return !injectedFailure() && ::fdatasync(fd) == 0;
}

bool syncFile(int fd) {
    return !injectedFailure() && ::fsync(fd) == 0;
}

bool truncateFile(int fd, off_t size) {
    return !injectedFailure() && ::ftruncate(fd, size) == 0;
}

bool renameFile(const QString& from, const QString& to) {
    return renameFileAt(AT_FDCWD, from, to);
}

bool renameFileAt(int dirFd, const QString& from, const QString& to) {
    // Both names are taken relative to the same folder, and an existing target is replaced in one
    // step.
    return !injectedFailure() &&
           ::renameat(dirFd, nativeName(from).constData(), dirFd, nativeName(to).constData()) == 0;
}

bool removeFile(const QString& path) {
    return removeFileAt(AT_FDCWD, path);
}

bool removeFileAt(int dirFd, const QString& path) {
    // With flags 0 this removes a file or a link itself, not a folder.
    return !injectedFailure() && ::unlinkat(dirFd, nativeName(path).constData(), 0) == 0;
}

bool syncFolder(int dirFd) {
    return !injectedFailure() && ::fsync(dirFd) == 0;
}

bool Folder::open(const QString& dataDir, const QString& name, Create create, QString* error) {
    // The previous folder is let go first, so after a failed open() valid() is false; path()
    // already gives the new name by then.
    m_fd = Fd();
    m_path = dataDir + name + QLatin1Char('/');
    const QString shown = QDir::toNativeSeparators(m_path);
    const auto fail = [&](int code, const QString& reason) {
        setError(error, QStringLiteral("Не удается открыть папку %1: %2").arg(shown, reason));
        errno = code;
        return false;
    };
    if (injectedFailure())
        return fail(errno, errnoText());
    // The data folder may itself be a link; it is never made here.
    const Fd data(::open(nativeName(dataDir.isEmpty() ? QStringLiteral(".") : dataDir).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!data.valid()) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return fail(code, QStringLiteral("папка данных %1 не найдена").arg(QDir::toNativeSeparators(dataDir)));
        return fail(code, reasonText(code));
    }
    const QByteArray native = nativeName(name);
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(data.get(), native.constData(), flags);
    if (fd < 0 && errno == ENOENT && create == CreateMissing) {
        // EEXIST is accepted because another process may have made the folder meanwhile. The
        // second openat() has the same flags, so a link or a file put there is still refused.
        if (::mkdirat(data.get(), native.constData(), 0777) != 0 && errno != EEXIST)
            return fail(errno, reasonText(errno));
        fd = ::openat(data.get(), native.constData(), flags);
        struct stat parent {};
        if (fd >= 0 && ::fstat(data.get(), &parent) == 0)
            shareWithGroup(fd, parent, true);
        // Syncing the data folder makes the new entry itself survive a crash; if that fails, the
        // open fails too.
        if (fd >= 0 && ::fsync(data.get()) != 0) {
            const int code = errno;
            ::close(fd);
            return fail(code, reasonText(code));
        }
    }
    if (fd < 0) {
        const int code = errno;
        struct stat st {};
        // The errno of the openat() need not tell a link from a plain file, so the entry is
        // examined to name the real obstacle. If neither fits, the original code is reported.
        if (::fstatat(data.get(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode))
                return fail(ELOOP, QStringLiteral("это символическая ссылка, а не папка"));
            if (!S_ISDIR(st.st_mode))
                return fail(ENOTDIR, QStringLiteral("это не папка"));
        }
        return fail(code, reasonText(code));
    }
    m_fd = Fd(fd);
    return true;
}

QStringList Folder::fileNames() const {
    QStringList names;
    if (!m_fd.valid())
        return names;
    // closedir() closes the descriptor given to fdopendir(), so a copy is handed over and m_fd
    // stays open. The copy shares its read position with m_fd, hence the rewind: without it a
    // second call would start at the end and find nothing.
    const int copy = ::dup(m_fd.get());
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        // This also drops "." and "..", which are folders, and an entry deleted since readdir()
        // returned it.
        if (::fstatat(m_fd.get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

bool syncDirectoryOf(const QString& path) {
    if (injectedFailure())
        return false;
    const QByteArray dir = nativeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // The close below may change errno, and the caller needs the reason of the fsync().
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool makePath(const QString& dir) {
    if (injectedFailure())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    QStringList missing;
    QString at = clean;
    struct stat st {};
    // Climbs until something exists. With only /a present, /a/b/c gives missing = [/a/b, /a/b/c],
    // outermost first, which is the order mkdir() needs. An error other than ENOENT ends the
    // attempt before anything is made.
    while (::stat(nativeName(at).constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    if (missing.isEmpty() && !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    for (const QString& d : missing) {
        const QByteArray name = nativeName(d);
        // EEXIST is fine: another process may have made the folder after the climb.
        if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            shareWithGroup(fd, d, true);
            ::close(fd);
        }
    }
    return missing.isEmpty() || syncDirectoryOf(missing.first());
}

int lockOpenFile(int fd, short type) {
    if (injectedFailure())
        return errno;
    // The zeroed structure matters: F_OFD_SETLK demands l_pid = 0. A length of 0 reaches to the
    // end of the file however far it grows. The lock belongs to the open file description, so
    // closing some other descriptor of the same file does not drop it. The result is the errno
    // itself, not a bool.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

bool replaceFile(const QString& path, const QByteArray& bytes, const QString& what, QString* error) {
    const auto fail = [&](const QString& name) {
        setError(error, systemError(what, name));
        return false;
    };
    if (!missingOrRegular(path)) {
        const QString notFolder = errno == ENOTDIR ? notFolderOnPath(path) : QString();
        if (errno == ELOOP)
            setError(error, QStringLiteral("%1 %2: это символическая ссылка, а не файл").arg(what, path));
        else if (!notFolder.isEmpty())
            setError(error, QStringLiteral("%1 %2: %3 - это не папка").arg(what, path, notFolder));
        else
            setError(error, QStringLiteral("%1 %2: это не обычный файл").arg(what, path));
        return false;
    }
    const QByteArray name = nativeName(path);
    struct stat old {};
    const bool existed = ::stat(name.constData(), &old) == 0;
    // A rename would replace a read-only file without asking; it must stay as it is.
    if (existed && ::access(name.constData(), W_OK) != 0)
        return fail(path);
    // An existing file proves that its folder is there, so folders are made only for a new one.
    if (!existed && !makePath(QFileInfo(path).absolutePath()))
        return fail(QFileInfo(path).absolutePath());

    QString temp;
    Fd fd;
    for (int attempt = 0; !fd.valid() && attempt < 16; ++attempt) {
        // The temporary lies in the target's own folder, because rename() cannot cross file
        // systems. O_EXCL keeps a leftover or foreign file from being overwritten; a taken name
        // leads to another random suffix, up to 16 times, and other errors end the loop at once.
        temp = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        fd = Fd(openFile(temp, O_WRONLY | O_CREAT | O_EXCL));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid())
        return fail(path);
    const auto discard = [&]() {
        // Calls unlink() directly, so the clean-up is neither counted nor failed by the test hook,
        // and the message still tells the first error.
        const int saved = errno;
        ::unlink(nativeName(temp).constData());
        errno = saved;
        return fail(path);
    };
    // Done before any bytes are written, so contents of a 0600 file are not readable by others in
    // the temporary meanwhile.
    if (existed && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return discard();
    // The order matters: the data must be on disk before the rename makes it visible, or a crash
    // could leave the name pointing at an incomplete file. The close is checked as well, since it
    // can report a late write error.
    if (!writeAll(fd.get(), bytes.constData(), size_t(bytes.size()), 0) || !syncFile(fd.get()) || !fd.close())
        return discard();
    if (!renameFile(temp, path))
        return discard();
    if (!syncDirectoryOf(path))
        return fail(path);
    return true;
}

QString outputFileRefusal(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("Файл %1 не записан: это символическая ссылка, а не файл.").arg(shown);
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("Файл %1 не записан: это не обычный файл.").arg(shown);
        return QString();
    }
    const QString folder = QFileInfo(path).absolutePath();
    // Other lstat() errors give no refusal here; the write that follows reports them.
    if (errno == ENOENT && !QFileInfo(folder).isDir())
        return QStringLiteral("Файл %1 не записан: папка %2 не найдена.").arg(shown, QDir::toNativeSeparators(folder));
    return QString();
}

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error) {
    // Must come before replaceFile(), which would create a missing folder, perhaps one the user
    // only mistyped.
    if (const QString refusal = outputFileRefusal(path); !refusal.isEmpty()) {
        setError(error, refusal);
        return false;
    }
    return replaceFile(path, bytes, QStringLiteral("Не удается записать"), error);
}

void failOperationAt(int first, int errorCode, int count) {
    FaultPlan& p = plan();
    // Keeps the first counted operation from replacing this plan with the one in the environment.
    // The count restarts, so `first` is relative to this call.
    p.environmentRead = true;
    p.count = 0;
    p.first = first;
    p.errorCode = errorCode;
    p.failing = std::max(1, count);
}

int operationCount() {
    return plan().count;
}

} // namespace tarvel::fileutil
