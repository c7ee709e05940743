#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The file operations of the data folder: every open, write, sync, truncate, rename, removal and folder
// creation of the journal, its lock, the reference lists and the maintenance files goes through here.
//
// - Files of the data folder are opened with openFile(): never through a symbolic link in the last
//   component of the path (the folder itself may be one), never a FIFO, device or folder, and a file
//   created in a group-writable folder is made group-writable too, so that a shared folder stays shared.
// - Each routine below marked "counted" is one operation of the test hook (failOperationAt), which lets a
//   test make exactly the N-th operation fail with a chosen errno, or kill the process just before it.
// - Failures leave errno set; systemError() turns it into the Russian "what path: reason" of the messages.
namespace tarvel::fileutil {

// A descriptor closed when it goes out of scope; close() tells whether the close itself succeeded.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Counted: a close can report a failed write-back on a network folder.
    bool close();

private:
    int m_fd;
};

// The reason for an errno value in Russian for the common cases, the system's own text otherwise.
QString reasonText(int errorCode);
// reasonText(errno).
QString errnoText();
// "what path: reason", from errno as it stands.
QString systemError(const QString& what, const QString& path);

inline void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Opens a file of the data folder with open(2) flags (O_RDONLY, O_RDWR, O_CREAT, O_EXCL, O_APPEND...);
// O_NOFOLLOW, O_CLOEXEC and O_NOCTTY are added, and the open does not wait on a FIFO. A symbolic link or
// anything but a regular file is refused. `created` tells whether this call made the file. Counted.
// -1 on failure, errno set (ENOENT for a missing file, ELOOP for a link, EINVAL for a file of another
// kind) and `error` saying "Не удается открыть <path>: <reason>".
int openFile(const QString& path, int flags, QString* error = nullptr, bool* created = nullptr);

// The kind of an existing name, without following a link in its last component: true when it is missing
// or a regular file. Otherwise errno is ELOOP or EINVAL, as openFile() would have refused it.
bool missingOrRegular(const QString& path);
// The outermost folder of the path (its file's name left out) that is there but no folder, such as a
// file "Data" where the data folder should be; empty when there is none.
QString notFolderOnPath(const QString& path);
// Whether the name exists at all, a dangling link included.
bool entryExists(const QString& path);

// The whole buffer at the offset, or false (errno says why; a write of nothing counts as no space).
// Counted, once per call.
bool writeAll(int fd, const void* data, size_t size, off_t offset);
// A write the caller makes itself (another thread writes the bytes later), counted here, on the thread
// that asks, as writeAll counts its call: false with errno set when the test hook fails it.
bool countWrite();
// writeAll without counting its call: for a write counted when it was asked for.
bool pwriteAll(int fd, const void* data, size_t size, off_t offset);
// The whole buffer from the offset; a file too short gives EIO. Counted.
bool readAll(int fd, void* data, size_t size, off_t offset);
// fdatasync / fsync / ftruncate. Counted.
bool syncData(int fd);
bool syncFile(int fd);
bool truncateFile(int fd, off_t size);
// rename(2) / unlink(2). Counted.
bool renameFile(const QString& from, const QString& to);
bool removeFile(const QString& path);
// fsync of the folder that holds the path, so that a new or renamed entry survives a crash. Counted.
bool syncDirectoryOf(const QString& path);
// The folder with its missing parents, each new one group-writable where its parent is. Counted once.
bool makePath(const QString& dir);

// --- Output files the user names (PDF) --------------------------------------------------------------
// Why such a file must not be written: an existing name that is a symbolic link or not a regular file (a
// FIFO, a device, a folder), or a folder that is not there. Empty when it may be written.
QString outputFileRefusal(const QString& path);
// The bytes as the whole new file, through a file beside it renamed into place (a rename replaces a
// name, it never writes through a link); refused as outputFileRefusal says. False with `error` in Russian.
bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error);

// --- Folders of the data folder (Closed/, Archive/) ------------------------------------------------
// Opened without following a link in their own name (the data folder itself may be one): a real folder
// or a refusal naming it. Files inside are then made relative to the open folder (openat, renameat), so
// a link swapped in for the folder meanwhile is not followed either.
class Folder {
public:
    enum Create { Existing, CreateMissing };
    // `name` inside the existing folder dataDir (which ends with a separator; empty is the working
    // folder). CreateMissing makes it, group-writable where the data folder is, but never the data folder.
    // Counted. False with `error` = "Не удается открыть папку <path>: <reason>", errno set.
    bool open(const QString& dataDir, const QString& name, Create create, QString* error);
    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }
    // The folder as the user names it, ending with a separator.
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + name; }
    // The names of the regular files in it, sorted.
    QStringList fileNames() const;

private:
    Fd m_fd;
    QString m_path;
};

// The routines above relative to a folder descriptor (AT_FDCWD: names are paths); `shown` names the file
// in messages. Counted as their path forms are.
int openFileAt(int dirFd, const QString& name, const QString& shown, int flags, QString* error = nullptr,
               bool* created = nullptr);
bool missingOrRegularAt(int dirFd, const QString& name);
bool entryExistsAt(int dirFd, const QString& name);
bool renameFileAt(int dirFd, const QString& from, const QString& to);
bool removeFileAt(int dirFd, const QString& name);
// fsync of the folder itself. Counted.
bool syncFolder(int dirFd);

// Open-file-description lock (F_OFD_SETLK, whole file), F_WRLCK or F_RDLCK, non-blocking. 0 when taken,
// otherwise the errno: EAGAIN/EACCES while another holds it. Counted.
int lockOpenFile(int fd, short type);

// Replaces the file by `bytes`: a new file beside it, synced, renamed over the old one, and the folder
// synced, so that a crash leaves the old file or the new one. A read-only file stays as it is, a file
// that is not regular is refused; the new file keeps the old one's permissions. The folder is created
// when missing. False with `error` = "what path: reason", nothing changed.
bool replaceFile(const QString& path, const QByteArray& bytes, const QString& what, QString* error);

// --- The test hook ------------------------------------------------------------------------------------
// The `first`-th counted operation from now (1 = the next) and the `count` - 1 after it fail with errno
// `errorCode`, doing nothing; with kKillProcess the process kills itself (SIGKILL) just before the
// `first`-th instead. first = 0 switches the hook off. Also read once, at the first counted operation,
// from the environment: TARVEL_FAIL_FILE_OP="first:errno[:count]", errno a number or "KILL", so that a
// test can set it for a program it starts.
inline constexpr int kKillProcess = -1;
void failOperationAt(int first, int errorCode, int count = 1);
// The counted operations since the start of the process or the last failOperationAt().
int operationCount();

} // namespace tarvel::fileutil
