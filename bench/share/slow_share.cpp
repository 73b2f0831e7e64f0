// A preload that makes a local folder behave, in time, like a network share: each file-system call on a path inside
// the folder that KELMGZ_SHARE_FOLDER names, or on a descriptor opened there, is counted by kind and may be delayed,
// as a round trip to the server would be. The benchmarks load it with LD_PRELOAD and steer it through the functions
// at the end of this file; without the variable, every call passes straight through.
#include "share_calls.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Descriptors 0 to 65535 each have a mark in `tracked`. A higher number has none, so calls on it
// pass uncounted.
constexpr int trackedDescriptors = 1 << 16;

// Gates the counting: isWatchedPath and roundTripIf both ask it first. It is set as the last step
// of the set-up and not cleared again.
std::atomic<bool> watching = false;
// Answers for relative paths, so that isWatchedPath needs no getcwd at each call. chdir renews it.
std::atomic<bool> workingFolderWatched = false;
std::atomic<long> delayNanoseconds = 0;
// Where each counted call's kind and caller chain go, when KELMGZ_SHARE_TRACE names a file; -1 when nowhere.
int traceDescriptor = -1;
// Set once a trace is wanted and its file is open, so that roundTrip need not look at
// traceDescriptor.
std::atomic<bool> tracing = false;
// Indexed by kind. The counts only grow, so the calls of one stretch of work are the difference
// between two copies of them.
std::array<std::atomic<long>, kelmgz_share_kinds> counts{};
// One mark for each descriptor number, set or cleared by the opening wrappers and cleared by
// close. It lets calls that get no path, such as read or fsync, be judged by where the descriptor
// was opened.
std::array<std::atomic<bool>, trackedDescriptors> tracked{};
// Written only while nothing is watched, so readers need no lock.
char watchedFolder[4096];
std::size_t watchedLength = 0;

template <typename Function>
Function next(const char* name)
{
    // RTLD_NEXT searches the libraries that come after this one, so the wrapper finds the system's
    // function and not itself, which would recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

/// Calls the system's own function of that name.
template <typename Result, typename... Arguments>
Result passOn(const char* name, Arguments... arguments)
{
    // The function's type is built from the types of the arguments, so these must have exactly the
    // types of the system's prototype. The variadic functions, open and fcntl, go through next()
    // with a type that spells out the "...".
    return next<Result (*)(Arguments...)>(name)(arguments...);
}

// Compares the path as text: no link and no ".." is resolved. A null path counts as not watched
// and is left to the system's function to judge.
bool isWatchedPath(const char* path)
{
    if (!watching || !path)
        return false;
    if (path[0] != '/')
        return workingFolderWatched;
    // The character after the prefix must end the path or the folder's name. With "/srv/base"
    // watched, the length is 9: "/srv/base/a.dbf" has '/' at index 9 and matches, while
    // "/srv/base2" has '2' there and does not.
    return std::strncmp(path, watchedFolder, watchedLength) == 0
           && (path[watchedLength] == '/' || path[watchedLength] == '\0');
}

bool isWatchedDescriptor(int descriptor)
{
    // The range is tested before the table is read, since callers may pass -1 or a number beyond
    // the table.
    return descriptor >= 0 && descriptor < trackedDescriptors && tracked[descriptor];
}

bool isWatchedAt(int folder, const char* path)
{
    // The folder descriptor matters only for a relative path. An absolute path ignores it, and
    // AT_FDCWD means the working folder, so both of these go to isWatchedPath, as does a null
    // path.
    if (path && path[0] != '/' && folder != AT_FDCWD)
        return isWatchedDescriptor(folder);
    return isWatchedPath(path);
}

/// Writes the kind and the return addresses of a counted call, each as its module and the offset in it, one line a
/// call, for tools/share-calls to name.
void trace(kelmgz_share_kind kind)
{
    // What the trace calls, such as backtrace, which may load a library on its first use, can
    // itself reach a wrapped function. The flag ends such a nested trace at once, and being kept
    // by thread it does not silence other threads.
    thread_local bool inside = false;
    if (inside)
        return;
    inside = true;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    char line[8192];
    int length = std::snprintf(line, sizeof line, "%d", static_cast<int>(kind));
    // Starts at 2 to leave out the innermost frames, which belong to the counting itself. No frame
    // is begun once the line has reached 8192 - 600 = 7592 characters, which keeps space for the
    // entry being added and the line's end.
    for (int frame = 2; frame < depth && length < static_cast<int>(sizeof line) - 600; ++frame) {
        Dl_info info{};
        // An address that belongs to no known module is left out of the line. The offset from the
        // module's base, unlike the address, stays the same wherever the module is loaded.
        if (dladdr(frames[frame], &info) && info.dli_fname)
            length += std::snprintf(
                line + length, sizeof line - length, " %s+%lx", info.dli_fname,
                static_cast<unsigned long>(static_cast<char*>(frames[frame]) - static_cast<char*>(info.dli_fbase)));
    }
    line[length++] = '\n';
    // Uses the system's own write, so that the trace does not count itself. The line goes out in
    // one call on a descriptor opened with O_APPEND, so it lands whole at the end of the file.
    next<ssize_t (*)(int, const void*, size_t)>("write")(traceDescriptor, line, static_cast<size_t>(length));
    inside = false;
}

/// Counts and delays one round trip.
void roundTrip(kelmgz_share_kind kind)
{
    // Relaxed order is enough: the addition is still atomic, and no other data is published
    // through the counter.
    counts[kind].fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed))
        trace(kind);
    // The delay is read once, so the test and the split use the same value even if it is changed
    // meanwhile. 1'500'000'000 ns become 1 s and 500'000'000 ns, as timespec wants its nanoseconds
    // below a whole second.
    if (const long delay = delayNanoseconds.load(std::memory_order_relaxed); delay > 0) {
        timespec pause{delay / 1'000'000'000, delay % 1'000'000'000};
        // A signal may cut the sleep short. nanosleep then writes the rest back into `pause`, so
        // the loop sleeps only what is left and not the whole delay again.
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
    }
}

void roundTripIf(bool watched, kelmgz_share_kind kind)
{
    // The sleep and the trace may change errno. It is put back so that the program sees what the
    // system's function leaves there, as without the preload.
    if (watching && watched) {
        const int saved = errno;
        roundTrip(kind);
        errno = saved;
    }
}

// Called with false too: the system reuses descriptor numbers, so a file opened elsewhere must
// wipe a mark left under its number. A failed open gives -1 and is ignored.
void track(int descriptor, bool watched)
{
    if (descriptor >= 0 && descriptor < trackedDescriptors)
        tracked[descriptor] = watched;
}

// Passes on the result of an open, failed or not, with its errno untouched, after marking the
// descriptor.
int opened(int descriptor, bool watched)
{
    const int saved = errno;
    track(descriptor, watched);
    errno = saved;
    return descriptor;
}

mode_t modeOf(int flags, va_list arguments)
{
    // The caller passes a mode only with O_CREAT or O_TMPFILE, and reading an argument that was
    // not passed is undefined. O_TMPFILE includes the bit of O_DIRECTORY, so all its bits are
    // compared; otherwise a plain open of a folder would seem to carry a mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

/// An empty path with AT_EMPTY_PATH stands for the folder descriptor itself.
bool isWatchedStatus(int folder, const char* path, int flags)
{
    // Without the flag, an empty path is treated like any other relative one.
    return (flags & AT_EMPTY_PATH) && path && !*path ? isWatchedDescriptor(folder) : isWatchedAt(folder, path);
}

bool isLockCommand(int command)
{
    // Covers the locks held by a process and those held by an open file (OFD). Asking after a lock
    // counts like taking one; other commands, such as F_GETFD, pass uncounted.
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
        return true;
    default:
        return false;
    }
}

void noteWorkingFolder()
{
    char folder[4096];
    // getcwd gives an absolute path, so isWatchedPath compares the prefix and does not fall back
    // on the flag being set here. If getcwd fails, relative paths count as not watched.
    workingFolderWatched = getcwd(folder, sizeof folder) && isWatchedPath(folder);
}

} // namespace

/// Defines the system function `name`, which counts a call of that kind when `watched` holds and then passes it on.
#define KELMGZ_WRAP(Result, name, kind, watched, parameters, arguments)                                                \
    Result name parameters                                                                                             \
    {                                                                                                                  \
        roundTripIf(watched, kelmgz_share_##kind);                                                                     \
        return passOn<Result>(#name, KELMGZ_UNPARENTHESISED arguments);                                                \
    }
// Lists with commas reach the macros in parentheses, as one argument, and this strips them: (path,
// status) becomes path, status. The folder lists of openat end in a comma so that the path can
// follow, and those of open are empty.
#define KELMGZ_UNPARENTHESISED(...) __VA_ARGS__

/// Defines an opening function of the system, which takes the mode after its flags when it may create a file.
#define KELMGZ_OPEN(name, folderParameter, folderArgument, folder)                                                     \
    int name(KELMGZ_UNPARENTHESISED folderParameter const char* path, int flags, ...)                                  \
    {                                                                                                                  \
        va_list arguments;                                                                                             \
        va_start(arguments, flags);                                                                                    \
        const mode_t mode = modeOf(flags, arguments);                                                                  \
        va_end(arguments);                                                                                             \
        const bool watched = isWatchedAt(folder, path);                                                                \
        roundTripIf(watched, kelmgz_share_open);                                                                       \
        using Open = int (*)(KELMGZ_UNPARENTHESISED folderParameter const char*, int, ...);                            \
        return opened(next<Open>(#name)(KELMGZ_UNPARENTHESISED folderArgument path, flags, mode), watched);            \
    }

/// Defines a function of the system that does many things to a descriptor, of which the locks are counted.
#define KELMGZ_LOCK(name)                                                                                              \
    int name(int descriptor, int command, ...)                                                                         \
    {                                                                                                                  \
        va_list arguments;                                                                                             \
        va_start(arguments, command);                                                                                  \
        void* argument = va_arg(arguments, void*);                                                                     \
        va_end(arguments);                                                                                             \
        roundTripIf(isLockCommand(command) && isWatchedDescriptor(descriptor), kelmgz_share_lock);                     \
        return next<int (*)(int, int, ...)>(#name)(descriptor, command, argument);                                     \
    }

extern "C" {

// Opening and closing.

KELMGZ_OPEN(open, (), (), AT_FDCWD)
KELMGZ_OPEN(open64, (), (), AT_FDCWD)
KELMGZ_OPEN(openat, (int folder, ), (folder, ), folder)
KELMGZ_OPEN(openat64, (int folder, ), (folder, ), folder)

int __open_2(const char* path, int flags)
{
    // The fortified headers of glibc turn some opens without a mode into this call. Going through
    // the wrapper above counts it once and marks its descriptor.
    return open(path, flags);
}

int __open64_2(const char* path, int flags)
{
    return open64(path, flags);
}

int creat(const char* path, mode_t mode)
{
    // creat is by definition an open with these flags. O_CREAT among them makes the wrapper read
    // the mode.
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int close(int descriptor)
{
    // The mark must be read before it is cleared, and cleared before the system closes the
    // descriptor: once closed, the number may be given to an open in another thread, whose new
    // mark would then be wiped.
    roundTripIf(isWatchedDescriptor(descriptor), kelmgz_share_close);
    track(descriptor, false);
    return passOn<int>("close", descriptor);
}

// Looking at a file.
KELMGZ_WRAP(int, stat, stat, isWatchedPath(path), (const char* path, struct stat* status), (path, status))
KELMGZ_WRAP(int, stat64, stat, isWatchedPath(path), (const char* path, struct stat64* status), (path, status))
KELMGZ_WRAP(int, lstat, stat, isWatchedPath(path), (const char* path, struct stat* status), (path, status))
KELMGZ_WRAP(int, lstat64, stat, isWatchedPath(path), (const char* path, struct stat64* status), (path, status))
KELMGZ_WRAP(int, fstat, stat, isWatchedDescriptor(descriptor), (int descriptor, struct stat* status),
            (descriptor, status))
KELMGZ_WRAP(int, fstat64, stat, isWatchedDescriptor(descriptor), (int descriptor, struct stat64* status),
            (descriptor, status))
KELMGZ_WRAP(int, fstatat, stat, isWatchedStatus(folder, path, flags),
            (int folder, const char* path, struct stat* status, int flags), (folder, path, status, flags))
KELMGZ_WRAP(int, fstatat64, stat, isWatchedStatus(folder, path, flags),
            (int folder, const char* path, struct stat64* status, int flags), (folder, path, status, flags))
KELMGZ_WRAP(int, statx, stat, isWatchedStatus(folder, path, flags),
            (int folder, const char* path, int flags, unsigned int mask, struct statx* status),
            (folder, path, flags, mask, status))
KELMGZ_WRAP(int, access, stat, isWatchedPath(path), (const char* path, int mode), (path, mode))
KELMGZ_WRAP(int, faccessat, stat, isWatchedAt(folder, path), (int folder, const char* path, int mode, int flags),
            (folder, path, mode, flags))
KELMGZ_WRAP(char*, realpath, stat, isWatchedPath(path), (const char* path, char* resolved), (path, resolved))

// Listing a folder.
KELMGZ_WRAP(DIR*, opendir, listing, isWatchedPath(path), (const char* path), (path))
KELMGZ_WRAP(DIR*, fdopendir, listing, isWatchedDescriptor(descriptor), (int descriptor), (descriptor))

// Locks.

KELMGZ_LOCK(fcntl)
KELMGZ_LOCK(fcntl64)
KELMGZ_WRAP(int, flock, lock, isWatchedDescriptor(descriptor), (int descriptor, int operation), (descriptor, operation))

// Reading and writing.
KELMGZ_WRAP(ssize_t, read, read, isWatchedDescriptor(descriptor), (int descriptor, void* buffer, size_t size),
            (descriptor, buffer, size))
KELMGZ_WRAP(ssize_t, pread, read, isWatchedDescriptor(descriptor),
            (int descriptor, void* buffer, size_t size, off_t offset), (descriptor, buffer, size, offset))
KELMGZ_WRAP(ssize_t, pread64, read, isWatchedDescriptor(descriptor),
            (int descriptor, void* buffer, size_t size, off64_t offset), (descriptor, buffer, size, offset))
KELMGZ_WRAP(ssize_t, readv, read, isWatchedDescriptor(descriptor), (int descriptor, const iovec* vectors, int count),
            (descriptor, vectors, count))
KELMGZ_WRAP(ssize_t, write, write, isWatchedDescriptor(descriptor), (int descriptor, const void* buffer, size_t size),
            (descriptor, buffer, size))
KELMGZ_WRAP(ssize_t, pwrite, write, isWatchedDescriptor(descriptor),
            (int descriptor, const void* buffer, size_t size, off_t offset), (descriptor, buffer, size, offset))
KELMGZ_WRAP(ssize_t, pwrite64, write, isWatchedDescriptor(descriptor),
            (int descriptor, const void* buffer, size_t size, off64_t offset), (descriptor, buffer, size, offset))
KELMGZ_WRAP(ssize_t, writev, write, isWatchedDescriptor(descriptor), (int descriptor, const iovec* vectors, int count),
            (descriptor, vectors, count))
KELMGZ_WRAP(int, ftruncate, write, isWatchedDescriptor(descriptor), (int descriptor, off_t size), (descriptor, size))
KELMGZ_WRAP(int, futimens, write, isWatchedDescriptor(descriptor), (int descriptor, const timespec times[2]),
            (descriptor, times))

// Making durable.
KELMGZ_WRAP(int, fsync, sync, isWatchedDescriptor(descriptor), (int descriptor), (descriptor))
KELMGZ_WRAP(int, fdatasync, sync, isWatchedDescriptor(descriptor), (int descriptor), (descriptor))

// Changing names.
KELMGZ_WRAP(int, rename, rename, isWatchedPath(source) || isWatchedPath(target),
            (const char* source, const char* target), (source, target))
KELMGZ_WRAP(int, renameat, rename, isWatchedAt(sourceFolder, source) || isWatchedAt(targetFolder, target),
            (int sourceFolder, const char* source, int targetFolder, const char* target),
            (sourceFolder, source, targetFolder, target))
KELMGZ_WRAP(int, renameat2, rename, isWatchedAt(sourceFolder, source) || isWatchedAt(targetFolder, target),
            (int sourceFolder, const char* source, int targetFolder, const char* target, unsigned int flags),
            (sourceFolder, source, targetFolder, target, flags))
KELMGZ_WRAP(int, unlink, rename, isWatchedPath(path), (const char* path), (path))
KELMGZ_WRAP(int, mkdir, rename, isWatchedPath(path), (const char* path, mode_t mode), (path, mode))
KELMGZ_WRAP(int, rmdir, rename, isWatchedPath(path), (const char* path), (path))

int chdir(const char* path)
{
    // The folder is changed first, as getcwd must see the new one. After a failed change the old
    // folder is simply judged again. The errno kept is that of chdir, which getcwd might
    // overwrite.
    const int result = passOn<int>("chdir", path);
    const int saved = errno;
    noteWorkingFolder();
    errno = saved;
    return result;
}

// The steering.

void kelmgz_share_delay(long delay)
{
    // Holds for all threads from their next round trip on: 1'000'000 is 1 ms. Zero or less
    // switches the delay off.
    delayNanoseconds = delay;
}

void kelmgz_share_trace(int on)
{
    // If the trace file was not named or could not be opened, the descriptor is still negative and
    // tracing stays off.
    tracing = on && traceDescriptor >= 0;
}

void kelmgz_share_count(long* target)
{
    // `target` must have room for kelmgz_share_kinds values. They are read one after the other, so
    // calls made meanwhile by other threads may be in some of them and not in others.
    for (int kind = 0; kind < kelmgz_share_kinds; ++kind)
        target[kind] = counts[kind].load();
}

} // extern "C"

namespace {

/// Watches the folder that the environment names from the first call on, so that every descriptor opened there is
/// known.
[[gnu::constructor]] void watchNamedFolder()
{
    const char* folder = getenv("KELMGZ_SHARE_FOLDER");
    // Watched paths are matched by an absolute prefix, so a relative folder cannot be used.
    // Returning here leaves `watching` false, and the trace file is not opened either.
    if (!folder || folder[0] != '/')
        return;
    // Copies at most 4095 characters. The buffer is static and thus starts as zeros, so its last
    // byte ends the text even when the name fills it.
    std::strncpy(watchedFolder, folder, sizeof watchedFolder - 1);
    watchedLength = std::strlen(watchedFolder);
    // isWatchedPath expects the '/' after the prefix, not in it: "/srv/base/" is cut from 10
    // characters to 9.
    while (watchedLength > 1 && watchedFolder[watchedLength - 1] == '/')
        watchedFolder[--watchedLength] = '\0';
    noteWorkingFolder();
    if (const char* trace = getenv("KELMGZ_SHARE_TRACE"); trace && *trace) {
        // Opened by the system's own function, so the trace file is neither counted nor marked,
        // even if it lies in the watched folder. A failure gives -1, which keeps tracing off.
        traceDescriptor = next<int (*)(const char*, int, ...)>("open")(trace, O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    // Comes last: from here on other threads may read the folder and its length without a lock, so
    // both must be final.
    watching = true;
}

} // namespace
