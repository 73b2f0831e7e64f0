/*
 * Times two operations on registers: opening a long list against a short one, and changing an
 * institution's code against a plain read of the table whose rows must follow it.
 */
#include "benchmark.h"
#include "grown_base.h"

#include "directories/editing/register_edit.h"
#include "directories/registers/ui/register_browser.h"
#include "platform/tables/table_files.h"
#include "support/program/sample_base.h"
#include "support/windows.h"

namespace kelmgz::bench {

namespace {

void fillBasicList(const Session& session, const QString& name, int count)
{
    Row row = *session.open("gsperbo").first();
    TableBuilder list(session.tablePath(name), row.layout());
    for (int number = 0; number < count; ++number)
        list.append(row.set("kod", QString::number(10'000'000 + number * 7919 % count)));
    list.commit();
}

Comparison registerOpen()
{
    test::BareWindow window;
    test::SampleBase base(window.desktop);
    const auto timeToPaint = [&](const QString& name, int rows) {
        fillBasicList(base.session, name, rows);
        return medianTime(15, [&] {
            // Set before each opening; repaint() draws at once instead of queuing, so the callback
            // includes the drawing.
            window.held.next([](QWidget& view) { view.repaint(); });
            directories::gzmprbrw(base.session, window.workspace, {name, "kod", name});
        });
    };
    return {timeToPaint("gsperbf", 20'000), timeToPaint("gsperbz", 20)};
}

Comparison cascade()
{
    test::ScriptedDesktop desktop;
    test::SampleBase base(desktop);
    growBase(base.session, largeBaseInstitutions);
    directories::Register gsporg{"gsporg", {"kod"}, base.session.open("gsporg")};
    const RecordNumber record = gsporg.table.find({institutionCode(150)})->recordNumber();

    int renames = 0;
    const auto rename = [&] {
        desktop.answer("Заменить код", Answer::Yes);
        directories::RegisterEdit edit(base.session, gsporg, record);
        Row row = *edit.stored();
        // Each run moves the same record on to an unused code past the grown ones, 301 first. The
        // warm-up and seven runs end at 308, which the check below looks for.
        edit.store(row.set("kod", institutionCode(largeBaseInstitutions + ++renames)));
    };
    const Comparison times{medianTime(7, rename), medianTime(7, [&] { plainRead(base.session.tablePath("gu_tab")); })};
    if (!base.session.open("gu_tab").find({institutionCode(largeBaseInstitutions + renames)}))
        throw Error("the saved rows did not follow the code");
    return times;
}

const Benchmark registerOpenBenchmark("register-open", {.ratio = 3}, registerOpen);
const Benchmark cascadeBenchmark("cascade", {.ratio = 2}, cascade);

} // namespace

} // namespace kelmgz::bench
