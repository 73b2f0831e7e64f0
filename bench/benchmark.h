// The frame of the benchmarks: each one times our code and a reference in the same run and reports their ratio.
#pragma once

#include <QString>

#include <functional>

namespace kelmgz::bench {

/// Median times in milliseconds.
struct Comparison {
    double ours = 0;
    double reference = 0;
};

struct Limits {
    double ratio = 1;
    int megabytes = 200;
    const char* unit = "ms"; ///< of both figures
    /// Runs with the share preload, which counts and delays the file-system calls on the temporary folders.
    bool onShare = false;
};

/// Declared at namespace scope, adds a benchmark to the list. Each one runs in a process of its own, so that the
/// memory figure is its own.
struct Benchmark {
    Benchmark(const char* name, Limits limits, std::function<Comparison()> measure);
};

/// The median time of `work` in milliseconds over `runs` runs, after one run to warm the caches.
/// `prepare` runs before each and is not timed.
double medianTime(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});

/// The median times of `ours` and `reference`, run by turns, so that a busy moment of the machine slows both alike.
Comparison alternateMedianTimes(int runs, const std::function<void()>& ours, const std::function<void()>& reference);

/// Reads the file from start to end in blocks of 1 MB: the reference of most benchmarks.
void plainRead(const QString& path);

} // namespace kelmgz::bench
