/*
 * Counts the file changes an operation makes, through the file layer's change hook, and lets the
 * fault strike at a chosen one. withEveryFault raises that number from 1 until the operation ends
 * without reaching it. A kill takes the whole process down, so those runs go through inProcesses
 * and their outcome comes back as an exit status.
 */
#include "support/faults.h"

#include "platform/files/file.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::test {
namespace {

// Read back through a signed char, 255 becomes -1, apart from the results that work may give.
constexpr int threwStatus = 255;

enum Outcome { Untouched, Survived, Failed };

Outcome runWithFault(Fault fault, int target, const std::function<void()>& operation)
{
    int count = 0;
    setFileChangeHook([&](const QString& path) {
        if (++count == target && fault == Fault::Killed)
            ::raise(SIGKILL);
        // With target 2, FailsOnce throws at change 2 alone, while DiskFull throws at 2, 3 and so
        // on, so the operation's own cleanup meets the fault too.
        if (count == target || (count > target && fault == Fault::DiskFull))
            throw FileError(FileError::Kind::Failed, path, "Нет места на диске.");
    });
    // The hook refers to the local count, so it must be gone before this function is left, by an
    // exception as well.
    const auto unhook = qScopeGuard([] { setFileChangeHook({}); });
    try {
        operation();
    } catch (const Error&) {
        // An Error before the target was reached does not come from the fault, so it goes on to
        // the caller.
        if (count < target)
            throw;
        return Failed;
    }
    return count < target ? Untouched : Survived;
}

} // namespace

std::vector<int> inProcesses(int count, const std::function<int(int)>& work)
{
    // The children wait in read on a pipe that nobody writes to. It returns 0 once every write end
    // is closed, so each child closes its own copy and the parent's close then lets all of them
    // start.
    int gate[2];
    if (::pipe(gate) != 0)
        throw Error("no pipe");
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        children.push_back(::fork());
        if (children.back() != 0)
            continue;
        ::close(gate[1]);
        char byte = 0;
        try {
            ::_exit(::read(gate[0], &byte, 1) == 0 ? work(index) : threwStatus);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "process %d: %s\n", index, error.what());
        }
        ::_exit(threwStatus);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    std::vector<int> results;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by SIGKILL gives -9, one that threw gives -1, and a plain result comes
        // through unchanged.
        results.push_back(WIFSIGNALED(status) ? -WTERMSIG(status) : static_cast<signed char>(WEXITSTATUS(status)));
    }
    return results;
}

void withEveryFault(Fault fault, const std::function<void()>& prepare, const std::function<void()>& operation,
                    const std::function<void(bool)>& check)
{
    for (int target = 1; !testing::Test::HasFailure(); ++target) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at operation " + std::to_string(target));
        prepare();
        const auto run = [&](int) { return runWithFault(fault, target, operation); };
        const int outcome = fault == Fault::Killed ? inProcesses(1, run).front() : run(0);
        ASSERT_TRUE(outcome >= 0 || outcome == -SIGKILL);
        check(outcome == Untouched || outcome == Survived);
        if (outcome == Untouched) {
            // If even the first change is never reached, no fault was tried at all, and the test
            // must not pass.
            EXPECT_GT(target, 1) << "the operation changes no file";
            return;
        }
    }
}

} // namespace kelmgz::test
