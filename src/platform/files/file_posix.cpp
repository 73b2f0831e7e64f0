// The POSIX side of file.h. Another operating system needs its own counterpart of this file.
#include "platform/files/file.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmgz {
namespace {

// Locks lie at byte numbers counted from 2^40, which need not exist in the file, so they stay
// apart from the data of a file shorter than that.
constexpr qint64 lockArea = qint64(1) << 40;
// Starts one byte below the lock area, at 2^40 - 1, so that the claim on a whole file does not
// meet ranges that start at 0 or above.
constexpr LockRange openMark{-1};
constexpr qint64 nanosecondsPerSecond = 1'000'000'000;

// Kept per thread: a hook set on one thread is not called for changes made on another.
thread_local std::function<void(const QString&)> changeHook;
/// The program's windows run on one thread; other threads wait silently.
thread_local LockWaitWatcher lockWaitWatcher;

// Runs ahead of the system call, so a hook that throws prevents the change.
void beforeChange(const QString& path)
{
    if (changeHook)
        changeHook(path);
}

// Must follow the failed system call directly, because the kind of error is taken from errno. The
// code is copied before any string is built, as that may overwrite errno.
[[noreturn]] void fail(const QString& path)
{
    switch (const int code = errno) {
    case ENOENT:
    case ENOTDIR:
        throw FileError(FileError::Kind::Missing, path);
    case EACCES:
    case EPERM:
    case EROFS:
        throw FileError(FileError::Kind::ReadOnly, path, "Нет прав доступа.");
    case ENOSPC:
    case EDQUOT:
        throw FileError(FileError::Kind::Failed, path, "Нет места на диске.");
    default:
        throw FileError(FileError::Kind::Failed, path, QString("Код ошибки системы: %1.").arg(code));
    }
}

int flagsOf(File::Mode mode)
{
    switch (mode) {
    case File::Mode::Read:
        return O_RDONLY;
    case File::Mode::OpenOrCreate:
        return O_RDWR | O_CREAT;
    case File::Mode::Truncate:
        return O_RDWR | O_CREAT | O_TRUNC;
    // The remaining modes write to a file that must already exist; without O_CREAT a missing one
    // ends as Kind::Missing.
    default:
        return O_RDWR;
    }
}

struct flock describe(LockRange range, short type)
{
    // The braces also zero l_pid, which the F_OFD commands demand.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockArea + range.start;
    lock.l_len = range.length;
    return lock;
}

} // namespace

File::File(const QString& path, Mode mode)
    : m_path(path)
    , m_writable(mode != Mode::Read)
{
    const QByteArray name = QFile::encodeName(path);
    // These modes may create or empty the file by the mere opening, so the hook has to run before
    // it. The others change nothing until write() or resize(), which call the hook themselves.
    if (flagsOf(mode) & O_CREAT)
        beforeChange(path);
    m_descriptor = ::open(name, flagsOf(mode) | O_CLOEXEC, 0666);
    // A refused write falls back to reading, and isWritable() then tells the caller so. A missing
    // file is left out, since a second attempt could not find it either.
    if (m_descriptor < 0 && mode == Mode::WriteIfAllowed && errno != ENOENT) {
        m_writable = false;
        m_descriptor = ::open(name, O_RDONLY | O_CLOEXEC);
    }
    if (m_descriptor < 0)
        fail(path);
}

File::~File()
{
    // A moved-from file holds -1 and has nothing to close. Closing also gives up the locks taken
    // through this descriptor, so a claim lasts as long as its File.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

File::File(File&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_writable(other.m_writable)
{
}

File& File::operator=(File&& other) noexcept
{
    // After the swap `other` owns the file held here before; that file and its locks last until
    // `other` is destroyed or assigned again.
    std::swap(m_path, other.m_path);
    std::swap(m_descriptor, other.m_descriptor);
    std::swap(m_writable, other.m_writable);
    return *this;
}

File File::claim(const QString& path, Mode mode, LockKind kind)
{
    return claim(path, mode, kind, [](File& marked) { return marked.stamp(); });
}

// Opens the file, locks its open mark and then proves that the path still leads to the locked
// file. `marked` runs under the lock, possibly once per attempt, and must return the stamp of the
// file it is given, because its identity is compared below.
File File::claim(const QString& path, Mode mode, LockKind kind, const WhileClaiming& marked)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        File file(path, mode);
        if (kind == LockKind::Exclusive && !file.isWritable())
            throw FileError(FileError::Kind::ReadOnly, path);
        // A mark held by somebody else ends the attempts at once; only a replaced file is worth
        // opening again.
        if (!file.tryLock(openMark, kind))
            break;
        const FileStamp stamp = marked(file);
        // The file may have been replaced between the opening and the lock.
        struct stat status {};
        // If the path led to inode 7 at the opening and a rename put inode 9 there before the
        // lock, 9 differs from 7: the File is closed with its lock and the next round opens inode
        // 9. A path that has vanished counts as a mismatch too.
        if (::stat(QFile::encodeName(path), &status) == 0 && static_cast<qint64>(status.st_ino) == stamp.identity)
            return file;
    }
    throw FileError(FileError::Kind::InUse, path);
}

// Like claim(), but without the check that the path still names the locked file, so the caller
// must know that nobody replaces it meanwhile.
File File::claimUnproven(const QString& path, Mode mode, LockKind kind)
{
    File file(path, mode);
    if (kind == LockKind::Exclusive && !file.isWritable())
        throw FileError(FileError::Kind::ReadOnly, path);
    if (!file.tryLock(openMark, kind))
        throw FileError(FileError::Kind::InUse, path);
    return file;
}

File File::createClaimed(const QString& path)
{
    beforeChange(path);
    File file;
    file.m_path = path;
    file.m_writable = true;
    // O_EXCL makes an existing file an error instead of opening it, so success means that this
    // call created the file.
    file.m_descriptor = ::open(QFile::encodeName(path), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.m_descriptor < 0)
        fail(path);
    // Between the creation and this lock another program may already have found the file and
    // claimed it.
    if (!file.tryLock(openMark, LockKind::Exclusive))
        throw FileError(FileError::Kind::InUse, path);
    return file;
}

bool File::isClaimedElsewhere() const
{
    return isLockedElsewhere(openMark);
}

FileStamp File::stamp() const
{
    return stamp(nullptr);
}

FileStamp File::stamp(unsigned* permissions) const
{
    // Asks the descriptor, not the path, so the answer concerns the open file even after another
    // has taken its name.
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        fail(m_path);
    if (permissions)
        *permissions = status.st_mode & 0777;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    return {static_cast<qint64>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec * nanosecondsPerSecond + status.st_mtim.tv_nsec};
}

void File::setPermissions(unsigned permissions)
{
    // Where the system cannot give them, as on some shares, the file keeps those it was made with.
    ::fchmod(m_descriptor, static_cast<mode_t>(permissions));
}

void File::read(qint64 offset, char* target, qint64 size) const
{
    // The system may deliver less than was asked: if 60 of 100 bytes arrive, the next round asks
    // for 40 at offset + 60. An interrupted call returns -1, which max() turns into 0, so the same
    // piece is asked for again.
    for (qint64 done = 0; done < size;) {
        const ssize_t count = ::pread(m_descriptor, target + done, size - done, offset + done);
        if (count == 0)
            throw FileError(FileError::Kind::Damaged, m_path, "Файл обрывается раньше времени.");
        if (count < 0 && errno != EINTR)
            fail(m_path);
        done += std::max<ssize_t>(count, 0);
    }
}

QByteArray File::read(qint64 offset, qint64 size) const
{
    QByteArray bytes(size, Qt::Uninitialized);
    read(offset, bytes.data(), size);
    return bytes;
}

// Unlike read(), takes the end of the file as a normal end: 20 bytes asked at offset 4 of a
// 10-byte file give 6.
QByteArray File::readUpTo(qint64 offset, qint64 size) const
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t count = ::pread(m_descriptor, bytes.data() + done, size - done, offset + done);
        if (count == 0)
            break;
        if (count < 0 && errno != EINTR)
            fail(m_path);
        done += std::max<ssize_t>(count, 0);
    }
    bytes.truncate(done);
    return bytes;
}

// Not atomic: when a later round fails, the bytes of earlier rounds are already in the file.
void File::write(qint64 offset, QByteArrayView bytes)
{
    beforeChange(m_path);
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t count = ::pwrite(m_descriptor, bytes.data() + done, bytes.size() - done, offset + done);
        if (count < 0 && errno != EINTR)
            fail(m_path);
        done += std::max<ssize_t>(count, 0);
    }
}

void File::resize(qint64 size)
{
    beforeChange(m_path);
    if (::ftruncate(m_descriptor, size) != 0)
        fail(m_path);
}

void File::sync()
{
    beforeChange(m_path);
    if (::fdatasync(m_descriptor) != 0)
        fail(m_path);
}

void File::setModified(qint64 nanoseconds)
{
    // The first entry is the access time, left as it is; the second is the new modification time,
    // so 1500000000 becomes 1 s and 500000000 ns.
    const timespec times[] = {{0, UTIME_OMIT},
                              {nanoseconds / nanosecondsPerSecond, nanoseconds % nanosecondsPerSecond}};
    ::futimens(m_descriptor, times);
}

bool File::tryLock(LockRange range, LockKind kind)
{
    struct flock lock = describe(range, kind == LockKind::Shared ? F_RDLCK : F_WRLCK);
    if (::fcntl(m_descriptor, F_OFD_SETLK, &lock) == 0)
        return true;
    // These two codes mean that another holder is in the way, which is an answer and no failure.
    // Anything else throws.
    if (errno != EAGAIN && errno != EACCES)
        fail(m_path);
    return false;
}

void File::lock(LockRange range, LockKind kind, int milliseconds)
{
    using namespace std::chrono;
    // Soon enough for the notice to be on the screen before the wait has lasted a second.
    constexpr auto tellAfter = std::chrono::milliseconds(700);
    const auto start = steady_clock::now();
    // Lives until the function is left, by the lock or by an exception, so the notice is destroyed
    // as soon as the wait ends.
    std::unique_ptr<LockWaitNotice> notice;
    // Pauses run 50, 100, 200, 400, 800 and then 1000 microseconds: a short lock is noticed
    // quickly, a long one costs few calls. The lock is tried before the time is checked, so even a
    // limit of 0 gets its attempt.
    for (microseconds pause(50); !tryLock(range, kind); pause = std::min(pause * 2, microseconds(1000))) {
        const auto waited = duration_cast<std::chrono::milliseconds>(steady_clock::now() - start);
        if (waited.count() > milliseconds)
            throw FileError(FileError::Kind::InUse, m_path);
        if (waited >= tellAfter && lockWaitWatcher) {
            if (!notice)
                notice = lockWaitWatcher(m_path);
            if (notice)
                notice->stillWaiting(static_cast<int>(waited.count()));
        }
        std::this_thread::sleep_for(pause);
    }
}

void File::downgrade(LockRange range) noexcept
{
    // Setting a shared lock over the own exclusive one converts it in place; unlocking first would
    // let another writer in between.
    struct flock lock = describe(range, F_RDLCK);
    ::fcntl(m_descriptor, F_OFD_SETLK, &lock);
}

void File::unlock(LockRange range) noexcept
{
    struct flock lock = describe(range, F_UNLCK);
    ::fcntl(m_descriptor, F_OFD_SETLK, &lock);
}

bool File::isLockedElsewhere(LockRange range) const
{
    // Asks about an exclusive lock because both shared and exclusive locks conflict with it.
    // Nothing is locked by the question. Locks of this same descriptor do not count, but those of
    // another File in this program do.
    struct flock lock = describe(range, F_WRLCK);
    if (::fcntl(m_descriptor, F_OFD_GETLK, &lock) != 0)
        fail(m_path);
    return lock.l_type != F_UNLCK;
}

bool pathExists(const QString& path)
{
    // Follows links, so a link whose target is gone counts as absent. Folders count as present.
    return ::access(QFile::encodeName(path), F_OK) == 0;
}

FileStamp stampOf(const QString& path)
{
    struct stat status {};
    // An empty stamp stands for every failure, not just for a missing file.
    if (::stat(QFile::encodeName(path), &status) != 0)
        return {};
    return {static_cast<qint64>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec * nanosecondsPerSecond + status.st_mtim.tv_nsec};
}

// Looks at a link itself, not at what it leads to. Nothing there gives no value, while something
// that cannot be examined gives an empty stamp, so callers can tell the two apart.
std::optional<FileStamp> ownStampOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path), &status) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(FileStamp());
    return FileStamp{static_cast<qint64>(status.st_ino), status.st_size,
                     status.st_mtim.tv_sec * nanosecondsPerSecond + status.st_mtim.tv_nsec};
}

void renamePath(const QString& source, const QString& target)
{
    // Only the target is reported to the hook, not the source that loses its name.
    beforeChange(target);
    if (::rename(QFile::encodeName(source), QFile::encodeName(target)) != 0)
        fail(pathExists(source) ? target : source);
}

void unlinkFile(const QString& path)
{
    beforeChange(path);
    if (::unlink(QFile::encodeName(path)) != 0 && errno != ENOENT)
        fail(path);
}

namespace {

/// Some network file systems cannot sync a folder, and there is nothing to be done about it.
int openFolderForSync(const QString& folder)
{
    return ::open(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

void syncFolder(const QString& folder)
{
    // A new, renamed or removed name is recorded in the folder, so syncing the file alone does not
    // make it durable.
    if (const int descriptor = openFolderForSync(folder); descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

FolderSyncs::~FolderSyncs()
{
    for (const auto& [folder, descriptor] : m_opened) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

void FolderSyncs::sync(const QString& folder)
{
    auto opened = std::ranges::find(m_opened, folder, &std::pair<QString, int>::first);
    // A folder that could not be opened is kept as well, with a negative descriptor, so later
    // calls do not try it again. Folders are told apart by their text as given.
    if (opened == m_opened.end())
        opened = m_opened.insert(m_opened.end(), {folder, openFolderForSync(folder)});
    if (opened->second >= 0)
        ::fsync(opened->second);
}

FolderLook lookIntoFolder(const QString& path)
{
    // With a slash at its end the path would lead through a link despite O_NOFOLLOW.
    const QByteArray name = QFile::encodeName(path.endsWith('/') ? path.chopped(1) : path);
    const int descriptor = ::open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return {};
        if (errno != ENOTDIR && errno != ELOOP)
            fail(path);
        // A link to a folder fails as a file does; only a second look tells them apart.
        struct stat status {};
        const bool isLink = ::lstat(name, &status) == 0 && S_ISLNK(status.st_mode);
        return {isLink ? FolderLook::Kind::Link : FolderLook::Kind::NoFolder};
    }
    // From here the stream owns the descriptor and closedir() closes it; only a failure here
    // leaves that to the code below.
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        ::close(descriptor);
        fail(path);
    }
    FolderLook look{FolderLook::Kind::Folder};
    while (const dirent* entry = ::readdir(folder)) {
        const bool dots = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
        // Links to folders are not DT_DIR and so appear among the names.
        if (entry->d_type != DT_DIR && !dots)
            look.names << QFile::decodeName(entry->d_name);
    }
    ::closedir(folder);
    return look;
}

// Returns files and folders alike, in the order in which the system gives them; callers that need
// another order must sort.
std::vector<ListedEntry> listFolder(const QString& folder)
{
    DIR* listing = ::opendir(QFile::encodeName(folder));
    if (!listing)
        fail(folder);
    std::vector<ListedEntry> entries;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back(
                {QFile::decodeName(entry->d_name), static_cast<qint64>(entry->d_ino), entry->d_type == DT_DIR});
    }
    ::closedir(listing);
    return entries;
}

void setLockWaitWatcher(LockWaitWatcher watcher)
{
    // Set per thread; an empty watcher makes lock() wait without notice.
    lockWaitWatcher = std::move(watcher);
}

void setFileChangeHook(std::function<void(const QString&)> hook)
{
    changeHook = std::move(hook);
}

} // namespace kelmgz
