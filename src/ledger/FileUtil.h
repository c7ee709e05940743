#pragma once

#include <QString>

#include <sys/types.h>

// Small pieces of POSIX file handling shared by the journal, its loading and the whole-file rewrites.
namespace tarvel::fileutil {

// A descriptor closed when it goes out of scope; close() tells whether the close itself succeeded.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool close();

private:
    int m_fd;
};

// "what path: the system's reason", from errno as it stands.
QString systemError(const QString& what, const QString& path);
// The system's reason for errno as it stands.
QString errnoText();

inline void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The whole buffer at the offset, or false (errno says why; a write of nothing counts as a failure).
bool writeAll(int fd, const void* data, size_t size, off_t offset);
bool readAll(int fd, void* data, size_t size, off_t offset);

// fsync of the directory that holds the path, so that a new or renamed entry survives a crash.
// On failure errno is that of the failing call.
bool syncDirectoryOf(const QString& path);

} // namespace tarvel::fileutil
