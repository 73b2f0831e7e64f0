/*
 * Measures a click by the file-system calls it makes and by its time when those calls are delayed.
 * Both rest on functions looked up by name in the running process; where the counter is absent,
 * shareCounts() is empty and the runner starts a child with the preload. Each ShareBenchmark
 * registers two benchmarks, one for the count and one for the delayed time, which share one set-up
 * function.
 */
#include "share.h"

#include <QElapsedTimer>

#include <dlfcn.h>

namespace kelmgz::bench {
namespace {

constexpr double callsLimit = 3;
constexpr long roundTripNanoseconds = 1'000'000;
constexpr double clickMilliseconds = 1'000;
constexpr int runs = 3;

using CountFunction = void (*)(long*);
using DelayFunction = void (*)(long);
using TraceFunction = void (*)(int);

template <typename Function>
Function preloaded(const char* name)
{
    // Null when no loaded library exports the name, so callers test the result before calling it.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

void delayEachCall(long nanoseconds)
{
    if (const auto delay = preloaded<DelayFunction>("kelmgz_share_delay"))
        delay(nanoseconds);
}

long total(const CallCounts& counts)
{
    long sum = 0;
    for (const long count : counts)
        sum += count;
    return sum;
}

void traceCalls(bool on)
{
    if (const auto trace = preloaded<TraceFunction>("kelmgz_share_trace"))
        trace(on ? 1 : 0);
}

/// The calls of one click, by kind; those of a traced click go to the file that KELMGZ_SHARE_TRACE names.
CallCounts callsOf(const Click& click, const Click& prepare, bool traced = false)
{
    prepare();
    // The counters run on from click to click, so the click's share is a difference. They are read
    // after `prepare`, whose calls thus stay out.
    const CallCounts before = shareCounts().value();
    traceCalls(traced);
    click();
    traceCalls(false);
    CallCounts calls = shareCounts().value();
    for (int kind = 0; kind < kelmgz_share_kinds; ++kind)
        calls[kind] -= before[kind];
    return calls;
}

/// The median of a few clicks after one that warms the caches, with its kinds told apart.
double medianCalls(const Click& click, const Click& prepare)
{
    callsOf(click, prepare);
    std::vector<CallCounts> counted;
    for (int run = 0; run < runs; ++run)
        counted.push_back(callsOf(click, prepare, run == 0));
    // Whole records are sorted by their totals, so the kinds printed below belong to one real
    // click and add up to the figure returned.
    std::ranges::sort(counted, {}, total);
    const CallCounts& median = counted[counted.size() / 2];
    std::printf("  opens=%ld closes=%ld stats=%ld listings=%ld locks=%ld reads=%ld writes=%ld syncs=%ld renames=%ld\n",
                median[kelmgz_share_open], median[kelmgz_share_close], median[kelmgz_share_stat],
                median[kelmgz_share_listing], median[kelmgz_share_lock], median[kelmgz_share_read],
                median[kelmgz_share_write], median[kelmgz_share_sync], median[kelmgz_share_rename]);
    return static_cast<double>(total(median));
}

double delayedTime(const Click& click, const Click& prepare)
{
    // The delay is on only around the click, leaving `prepare` at full speed.
    const auto delayed = [&] {
        delayEachCall(roundTripNanoseconds);
        click();
        delayEachCall(0);
    };
    return medianTime(runs, delayed, prepare);
}

} // namespace

std::optional<CallCounts> shareCounts()
{
    const auto count = preloaded<CountFunction>("kelmgz_share_count");
    if (!count)
        return {};
    CallCounts counts{};
    count(counts.data());
    return counts;
}

ShareBenchmark::ShareBenchmark(const char* name, int least, std::function<void(const ClickMeasure&)> setUp,
                               HeldTo heldTo)
{
    // Turns a way of measuring into the function that a benchmark stores. `setUp` is captured by
    // copy because it runs long after this constructor returns, and it must call the measure it is
    // given before returning: otherwise the result stays 0 against 0, which fails.
    const auto measured = [setUp](auto figure) {
        return [setUp, figure] {
            Comparison result;
            setUp({[&](const Click& click, const Click& prepare, long moreLeast, const Click& reference) {
                result = figure(click, prepare, moreLeast, reference);
            }});
            return result;
        };
    };
    const QByteArray calls = QByteArray("calls-") + name;
    const QByteArray delayed = QByteArray("share-") + name;
    // With a least of 10 and 2 more from the set-up, the reference is 12 calls and up to 36 pass.
    Benchmark(calls.constData(), {.ratio = callsLimit, .unit = "", .onShare = true},
              measured([least](const Click& click, const Click& prepare, long moreLeast, const Click&) {
                  return Comparison{medianCalls(click, prepare), static_cast<double>(least + moreLeast)};
              }));
    const double roundTripMilliseconds = roundTripNanoseconds / 1e6;
    // Held to the least, those 12 calls at 1 ms each give 12 ms, and up to 36 ms pass. Otherwise
    // the click may take no longer than the delayed reference click, or 1,000 ms if there is none.
    Benchmark(delayed.constData(), {.ratio = heldTo == HeldTo::Least ? callsLimit : 1, .onShare = true},
              measured([least, heldTo, roundTripMilliseconds](const Click& click, const Click& prepare, long moreLeast,
                                                              const Click& reference) {
                  if (heldTo == HeldTo::Least)
                      return Comparison{delayedTime(click, prepare),
                                        static_cast<double>(least + moreLeast) * roundTripMilliseconds};
                  return Comparison{delayedTime(click, prepare),
                                    reference ? delayedTime(reference, [] {}) : clickMilliseconds};
              }));
}

} // namespace kelmgz::bench
