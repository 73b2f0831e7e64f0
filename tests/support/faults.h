// Running code in other processes, and making its file operations fail or die one after another.
#pragma once

#include <functional>

namespace kelmgz::test {

/// Runs `work(index)` in `count` forked processes that start at the same instant, and returns their results, which
/// must lie in 0 to 100. A process that throws gives -1. Tables that it is to use must be opened inside `work`.
std::vector<int> inProcesses(int count, const std::function<int(int index)>& work);

enum class Fault {
    FailsOnce,
    DiskFull, ///< every operation from then on fails
    Killed,
};

/// For rising N: calls `prepare`, runs `operation` with the fault at its Nth change of a file, and calls `check` with
/// whether the operation returned normally. Ends with the run that the fault no longer reaches.
void withEveryFault(Fault fault, const std::function<void()>& prepare, const std::function<void()>& operation,
                    const std::function<void(bool succeeded)>& check);

} // namespace kelmgz::test
