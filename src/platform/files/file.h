// An open file with positioned reads and writes and the operating system's byte-range locks.
#pragma once

#include "platform/files/file_error.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelmgz {

enum class LockKind { Shared, Exclusive };

/// Locks are taken on bytes far beyond the end of any file, so they never hinder reading.
struct LockRange {
    qint64 start = 0;
    qint64 length = 1;
};

/// What tells one state of a file from another.
struct FileStamp {
    qint64 identity = 0;
    qint64 size = 0;
    qint64 modified = 0; ///< nanoseconds
    bool operator==(const FileStamp&) const = default;
};

/// Whether the time of a stamp lies so far back that a change made now gives another one. A file system keeps times
/// in ticks of up to some milliseconds, a share by the server's clock: only a settled stamp proves that nothing
/// changed.
inline bool isSettled(const FileStamp& stamp)
{
    constexpr qint64 settledNanoseconds = 2'000'000'000;
    using namespace std::chrono;
    const qint64 now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return stamp.identity != 0 && stamp.modified < now - settledNanoseconds;
}

/// Locks belong to the handle, not to the process, and end with it. Every failure throws FileError.
class File {
public:
    enum class Mode {
        Read,
        Write,
        WriteIfAllowed, ///< falls back to reading
        OpenOrCreate,
        Truncate, ///< creates or empties
    };

    /// `path` must be a real path.
    File(const QString& path, Mode mode);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    /// Opens the file and marks it as open for as long as the handle lives; throws InUse when the mark of another
    /// handle conflicts. This is how "is it open on another workstation?" gets its answer.
    static File claim(const QString& path, Mode mode, LockKind kind);
    /// What is done to a file once it is marked and before the look that proves it to be the file at its path; gives
    /// the file's stamp, which that look compares. Whatever it locks is thereby held on the file that the path names.
    using WhileClaiming = std::function<FileStamp(File& marked)>;
    static File claim(const QString& path, Mode mode, LockKind kind, const WhileClaiming& marked);
    /// claim() without the look that proves the mark to be on the file at the path, for a caller that proves it of
    /// many files at once: a listing of their folder taken once all of them are marked gives the identity of each
    /// (listFolder()), which must be the handle's. Throws as claim() does.
    static File claimUnproven(const QString& path, Mode mode, LockKind kind);
    /// Makes a file under a name that nothing holds, and marks it as open exclusively. As nobody else had the name,
    /// no look has to prove that the mark is on the file at the path; throws Failed when the name is taken.
    static File createClaimed(const QString& path);
    bool isClaimedElsewhere() const;

    const QString& path() const { return m_path; }
    bool isWritable() const { return m_writable; }
    qint64 size() const { return stamp().size; }
    FileStamp stamp() const;
    /// The stamp, and in `permissions` who may read and write the file, from the same look.
    FileStamp stamp(unsigned* permissions) const;

    /// Throws Damaged when the file ends before `size` bytes are read.
    void read(qint64 offset, char* target, qint64 size) const;
    QByteArray read(qint64 offset, qint64 size) const;
    /// At most `size` bytes: fewer where the file ends.
    QByteArray readUpTo(qint64 offset, qint64 size) const;
    void write(qint64 offset, QByteArrayView bytes);
    void resize(qint64 size);
    /// Returns when what was written would survive a power cut.
    void sync();
    /// Gives the file the permissions that stamp() told of another.
    void setPermissions(unsigned permissions);
    /// Sets the modification time, where the system allows it.
    void setModified(qint64 nanoseconds);

    bool tryLock(LockRange range, LockKind kind);
    /// Waits for the lock; throws InUse when `milliseconds` have passed.
    void lock(LockRange range, LockKind kind, int milliseconds);
    /// Turns an exclusive lock into a shared one.
    void downgrade(LockRange range) noexcept;
    void unlock(LockRange range) noexcept;
    bool isLockedElsewhere(LockRange range) const;

private:
    File() = default;

    QString m_path;
    int m_descriptor = -1;
    bool m_writable = false;
};

/// The bare operations on real paths, without the check that nobody has the file open.
bool pathExists(const QString& path);
/// What tells a file or folder from every other, kept through renames; all zero when there is none.
FileStamp stampOf(const QString& path);
/// stampOf() of the path itself, a link not followed; nothing only when nothing at all is there, and all zero when
/// something is there that cannot be looked at.
std::optional<FileStamp> ownStampOf(const QString& path);
void renamePath(const QString& source, const QString& target);
/// A missing file is no error.
void unlinkFile(const QString& path);
/// Makes the creating, renaming and removing of the folder's files durable.
void syncFolder(const QString& folder);

/// syncFolder() for the steps of one change, each folder opened at its first sync and kept open for the next ones,
/// until this goes.
class FolderSyncs {
public:
    FolderSyncs() = default;
    ~FolderSyncs();
    FolderSyncs(const FolderSyncs&) = delete;
    FolderSyncs& operator=(const FolderSyncs&) = delete;

    void sync(const QString& folder);

private:
    std::vector<std::pair<QString, int>> m_opened; ///< folders with their descriptors, -1 where none could be had
};

/// What one look at a folder finds. A link at the end of the path is not followed: it is told, and not listed.
struct FolderLook {
    enum class Kind { Missing, Folder, Link, NoFolder };
    Kind kind = Kind::Missing;
    QStringList names; ///< of a folder: what it holds but folders, in no order
};
/// One call for a missing path; the opening and the listing for a folder.
FolderLook lookIntoFolder(const QString& path);

/// An entry of a folder as its listing gives it.
struct ListedEntry {
    QString name;
    qint64 identity = 0; ///< as FileStamp::identity has it, where the file system gives the same in its listings
    bool isFolder = false;
};
/// What a real folder holds, from one listing, in no order. Throws FileError when it cannot be listed.
std::vector<ListedEntry> listFolder(const QString& folder);

/// What the user is shown of a wait for a lock that another handle holds, for as long as the wait lasts.
class LockWaitNotice {
public:
    virtual ~LockWaitNotice() = default;
    /// Called again and again while the wait goes on, with the time waited so far; may end the wait by throwing.
    virtual void stillWaiting(int milliseconds) = 0;
};

/// Makes the notice of a wait for the file at `path`: every wait for a lock that lasts longer than a second is told.
using LockWaitWatcher = std::function<std::unique_ptr<LockWaitNotice>(const QString& path)>;
/// An empty function removes the watcher; without one, waits are silent.
void setLockWaitWatcher(LockWaitWatcher watcher);

/// For tests: `hook` runs on this thread before every operation that changes a file, and may throw or end the
/// process. An empty function removes it.
void setFileChangeHook(std::function<void(const QString& path)> hook);

} // namespace kelmgz
