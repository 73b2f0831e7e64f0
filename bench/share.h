// The clicks of the day's work as on a network share, where every file-system call is a round trip: the calls that
// a click makes on its base, counted by the share preload, against the least that its work needs; and the time of
// the click when each of those calls takes 1 ms.
#pragma once

#include "benchmark.h"
#include "share/share_calls.h"

#include <array>
#include <optional>

namespace kelmgz::bench {

using CallCounts = std::array<long, kelmgz_share_kinds>;

/// The calls counted so far, by kind; nothing without the preload.
std::optional<CallCounts> shareCounts();

using Click = std::function<void()>;
/// Gets the click, and what must happen before each one and is not measured: a window closed, a base put back; the
/// calls that the click's work needs beyond the benchmark's least where only the base tells how many; and the work
/// that the click, on the share, must be no slower than, where that is not the second that every click is held to.
struct ClickMeasure {
    std::function<void(const Click& click, const Click& prepare, long moreLeast, const Click& reference)> measure;
    void operator()(const Click& click, const Click& prepare, long moreLeast = 0, const Click& reference = {}) const
    {
        measure(click, prepare, moreLeast, reference);
    }
};

/// What "share-NAME" holds a click's time to, with every call delayed by 1 ms.
enum class HeldTo {
    Second, ///< the second of a click of the day's work, or the click's reference delayed alike
    /// three times the time of its least calls: a click that cannot help making most of a second's calls, as one
    /// that reads or packs every table of the base, is held to its work, not to the second
    Least,
};

/// Registers "calls-NAME", the calls of one click against the `least` that its work needs, and "share-NAME", the time
/// of the click with every call delayed by 1 ms against what `heldTo` says. `setUp` makes the base and hands the click
/// over.
struct ShareBenchmark {
    ShareBenchmark(const char* name, int least, std::function<void(const ClickMeasure&)> setUp,
                   HeldTo heldTo = HeldTo::Second);
};

} // namespace kelmgz::bench
