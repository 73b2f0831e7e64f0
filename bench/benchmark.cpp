/*
 * Holds the list of benchmarks, chooses how each is run and measures its times and private memory.
 * Constructors at namespace scope fill the list before main() starts, and main() passes the
 * command line's names to runNamed(). A single name is measured in this process, or in a child
 * with the preload if it needs the share; none or several start this program again for each name.
 * The exit code carries the verdict back: 0 within the limits, 1 over them, 2 for an error, while
 * a run of several turns any failure into 1.
 */
#include "benchmark.h"
#include "share.h"

#include "platform/values/error.h"
#include "support/windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

namespace kelmgz::bench {
namespace {

struct Entry {
    Limits limits;
    std::function<Comparison()> measure;
};

std::map<QString, Entry>& benchmarks()
{
    // A local static is built at its first use, so registering works whichever source file's
    // constructors run first.
    static std::map<QString, Entry> all;
    return all;
}

int privateMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const QByteArray label = "RssAnon:";
    // The figure is in kB: "RssAnon:  204800 kB" gives 204800 / 1024 = 200.
    return text.mid(text.indexOf(label) + label.size(), 40).simplified().split(' ').first().toInt() / 1024;
}

/// Runs one benchmark in this process and says whether it kept within its limits.
bool run(const QString& name, const Entry& entry)
{
    // The system keeps no peak of private memory alone, so it is sampled.
    std::atomic<int> peak = 0;
    // Declared after `peak`, so that its destructor stops and joins the thread while `peak` still
    // exists.
    std::jthread sampler([&peak](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            peak = std::max(peak.load(), privateMegabytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const Comparison result = entry.measure();
    const double ratio = result.ours / result.reference;
    // A reference of 0 makes the ratio infinite or NaN, and neither passes this comparison.
    const bool kept = ratio <= entry.limits.ratio && peak <= entry.limits.megabytes;
    // Times to four digits; counts, which have no unit, whole.
    const char* figure = *entry.limits.unit ? "%.4g" : "%.0f";
    const QByteArray line = QByteArray("%s ratio=%.2f ours=") + figure + "%s reference=" + figure + "%s memory=%dMB";
    std::printf(line.constData(), qPrintable(name), ratio, result.ours, entry.limits.unit, result.reference,
                entry.limits.unit, peak.load());
    if (!kept)
        std::printf(" OVER THE LIMIT of %g and %dMB", entry.limits.ratio, entry.limits.megabytes);
    std::puts("");
    return kept;
}

/// Runs a benchmark of the share in a process that has the preload, with its temporary folders in a folder that the
/// preload watches.
int runOnShare(const QString& name)
{
    // Both folders must outlive the child, since they are deleted on return.
    const QTemporaryDir share;
    const QTemporaryDir runtime; // of the platform's own files, which stay off the share
    if (!share.isValid() || !runtime.isValid())
        throw Error("cannot make a temporary folder");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", KELMGZ_SLOW_SHARE);
    environment.insert("KELMGZ_SHARE_FOLDER", share.path());
    environment.insert("TMPDIR", share.path());
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), {name});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 2;
}

int runNamed(QStringList names)
{
    if (names.size() == 1) {
        const auto found = benchmarks().find(names.first());
        if (found == benchmarks().end())
            throw Error("there is no benchmark " + names.first());
        // In the child the preload is found, so the benchmark is measured there instead of
        // starting yet another process.
        if (found->second.limits.onShare && !shareCounts())
            return runOnShare(found->first);
        return run(found->first, found->second) ? 0 : 1;
    }
    if (names.isEmpty()) {
        for (const auto& [name, entry] : benchmarks())
            names << name;
    }
    int result = 0;
    // A failure does not end the loop: the remaining benchmarks still run.
    for (const QString& name : names)
        result |= QProcess::execute(QCoreApplication::applicationFilePath(), {name}) != 0;
    return result;
}

} // namespace

Benchmark::Benchmark(const char* name, Limits limits, std::function<Comparison()> measure)
{
    // The name is copied into the key, but `limits.unit` stays a bare pointer and must outlive the
    // list, as a literal does. A second benchmark of the same name is ignored.
    benchmarks().emplace(name, Entry{limits, std::move(measure)});
}

double medianTime(int runs, const std::function<void()>& work, const std::function<void()>& prepare)
{
    std::vector<double> times;
    // Round -1 is the warm-up, prepared but not recorded. `runs` must be at least 1; an even count
    // takes the upper of the two middle times.
    for (int run = -1; run < runs; ++run) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        if (run >= 0)
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

Comparison alternateMedianTimes(int runs, const std::function<void()>& ours, const std::function<void()>& reference)
{
    std::vector<double> referenceTimes;
    const auto timeReference = [&] {
        QElapsedTimer timer;
        timer.start();
        reference();
        referenceTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    // The reference is timed in the place of `prepare`, which also runs before the warm-up: 15
    // runs give 16 reference times, of which index 8 is taken.
    const double oursTime = medianTime(runs, ours, timeReference);
    std::ranges::sort(referenceTimes);
    return {oursTime, referenceTimes[referenceTimes.size() / 2]};
}

void plainRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error("cannot read " + path);
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (file.read(block.data(), block.size()) > 0) {}
}

} // namespace kelmgz::bench

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kelmgz::test::silenceOffscreenPlatform();
    QApplication application(argc, argv);
    try {
        return kelmgz::bench::runNamed(QApplication::arguments().mid(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
