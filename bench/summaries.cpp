/*
 * Times the window that fgz_svod opens, and clicks in its tree. The opening is measured against a
 * plain read of gu_tab in the same large base, the click against the same click in a small one.
 * Each base is grown before anything is clicked, and the timed clicks include a repaint.
 */
#include "benchmark.h"
#include "grown_base.h"

#include "support/program/running_program.h"

namespace kelmgz::bench {
namespace {

const Benchmark summaryOpen("summary-open", {.ratio = 5, .megabytes = 400}, [] {
    test::RunningProgram run;
    growBase(run.session, largeBaseInstitutions);
    const auto open = [&] {
        run.click("fgz_svod");
        run.window.repaint();
    };
    const auto close = [&] {
        if (QWidget* window = run.workspace.activeWindow())
            window->close();
        test::settle();
    };
    return Comparison{medianTime(7, open, close), medianTime(7, [&] { plainRead(run.session.tablePath("gu_tab")); })};
});

double timeOfClick(int institutions)
{
    test::RunningProgram run;
    growBase(run.session, institutions);
    run.click("fgz_svod");
    auto& tree = test::find<QTreeView>(run.window, "tree1");
    int clicks = 0;
    return medianTime(21, [&] {
        // The first click goes to row 1 and the sixth to row 0, so no click repeats the row before
        // it; the first top-level item needs six children.
        const QModelIndex institution = tree.model()->index(++clicks % 6, 0, tree.model()->index(0, 0));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(institution).center());
        test::settle();
        run.window.repaint();
    });
}

const Benchmark summaryClick("summary-click", {.ratio = 2, .megabytes = 400}, [] {
    return Comparison{timeOfClick(largeBaseInstitutions), timeOfClick(smallBaseInstitutions)};
});

} // namespace
} // namespace kelmgz::bench
