#include "benchmark.h"
#include "grown_base.h"

#include "platform/files/file_system.h"
#include "support/program/running_program.h"
#include "support/program/sample_base.h"

namespace kelmgz::bench {

namespace {

/// From an empty main window to a painted one with its menu. The run that warms the caches makes the daily copy.
double timeToStart(int institutions)
{
    test::ScriptedDesktop desktop;
    test::SampleBase base(desktop);
    growBase(base.session, institutions);
    ToolbarSettings{.ustglfgz_nv = true}.save(base.session.folders.dfoxus);

    std::optional<test::ProgramRun> run;
    const auto start = [&] {
        run.emplace(base.installation.programFolder);
        run->window.show();
        run->program.pgz();
        test::settle();
        run->window.repaint();
    };
    const double time = medianTime(21, start, [&] { run.reset(); });
    if (!run->isAvailable("gsporg") || !fileExists(base.installation.dataFolder + "Copy/vdbf1.zip"))
        throw Error("the program did not start");
    return time;
}

const Benchmark startup("startup", {.ratio = 1.5}, [] {
    return Comparison{timeToStart(largeBaseInstitutions), timeToStart(smallBaseInstitutions)};
});

} // namespace

} // namespace kelmgz::bench
