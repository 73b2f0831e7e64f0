#include "benchmark.h"
#include "grown_base.h"

#include "support/program/workbench_user.h"
#include "support/spreadsheets.h"

namespace kelmgz::bench {
namespace {

/// From the click to the finished workbook, against LibreOffice turning that workbook into a PDF.
const Benchmark print("print", {.ratio = 0.1}, [] {
    test::RunningProgram run;
    growBase(run.session, largeBaseInstitutions);
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    const double ours = medianTime(
        7, [&] { user.click("Bcprintbutton1"); }, [&] { run.desktop.documents.clear(); });
    const QString printed = run.desktop.documents.value(0);
    if (printed.isEmpty() || test::readWithXlrd(printed).size() < 100)
        return Comparison{ours, 0}; // nothing, or hardly anything, was printed: no ratio can pass
    const double reference = medianTime(3, [&] { test::convertWithOffice(printed, "pdf"); });
    return Comparison{ours, reference};
});

} // namespace
} // namespace kelmgz::bench
