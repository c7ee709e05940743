#pragma once

#include "ledger/FileUtil.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <sys/types.h>

namespace tarvel {

// A file written under a temporary name beside its target and put in the target's place by one rename,
// once it is whole and on the disk: a crash leaves the old target or the new one, never half of one.
// Dropped without commit(), the temporary file goes again and the target stays as it was.
class NewFile {
public:
    explicit NewFile(const QString& target);
    // A file of an opened folder of the data folder, made relative to it; the folder must outlive this.
    NewFile(const fileutil::Folder& folder, const QString& name);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the temporary file (a stale one of an interrupted run is replaced), with the permissions of
    // the target when there is one. A target that is a link, not a regular file, or read-only is refused.
    bool create();
    // Buffered; the bytes reach the file by commit, full buffers written on a thread of their own
    // meanwhile. A failure to write shows at the call after it, or at commit.
    bool write(const void* data, size_t size);
    // Room for `size` bytes (at most kRoomSize) after those written so far, at an offset in the buffer
    // that is a multiple of `align`, for the caller to fill and then add(); the same as write() of them.
    // Null when the file has failed.
    void* room(size_t size, size_t align = 1);
    // The first `size` bytes of the last room are the file's next ones.
    void add(size_t size) { m_used += size; }
    static constexpr size_t kRoomSize = size_t(1) << 20;
    // Writes the buffer out, syncs and closes the file, renames it over the target and syncs the
    // directory.
    bool commit();
    // The rename was made (the directory sync after it may still have failed).
    bool committed() const { return m_committed; }
    // The committed file is taken back: removed, and its directory synced.
    bool removeCommitted();

    // Another file of the same folder to be replaced by the commit, in place of the one named at first.
    void setTarget(const QString& name);

    const QString& target() const { return m_target; }
    const QString& tempPath() const { return m_temp; }
    // Why the last step failed: what, the file and the system's reason.
    const QString& error() const { return m_error; }

private:
    struct Behind;
    // The filled buffer to the writing thread (started at the first; the last piece of a file that never
    // started it is written here), or written at once where there is none.
    bool handOver(bool last);
    bool writeHere();
    void stopWriting();
    bool syncDirectory();
    bool fail(const QString& what, const QString& path);
    void discard();

    int m_dirFd;
    QString m_targetName; // relative to m_dirFd
    QString m_tempName;
    QString m_target; // as the user names them
    QString m_temp;
    QString m_error;
    std::unique_ptr<char[]> m_fill; // being filled: m_used bytes, for the file from m_offset on
    size_t m_used = 0;
    off_t m_offset = 0;
    off_t m_writtenBack = 0; // written here: the bytes before this are on their way to the disk
    std::unique_ptr<Behind> m_behind;
    int m_fd = -1;
    bool m_created = false;
    bool m_committed = false;
};

// The same into a file of an opened folder of the data folder.
bool copyFileInto(const QString& source, const fileutil::Folder& folder, const QString& name, QString* error);

// A copy of the file (a regular file, not a link) through NewFile: the target is replaced only by a whole, synced copy.
// False with the reason in `error`, the target as it was.
bool copyFileSafely(const QString& source, const QString& target, QString* error);

} // namespace tarvel
