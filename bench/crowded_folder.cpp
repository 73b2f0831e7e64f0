#include "benchmark.h"

#include "platform/files/file_system.h"
#include "platform/tables/file_swap.h"
#include "platform/tables/table.h"
#include "support/basics.h"

namespace kelmgz::bench {
namespace {

constexpr int opensPerRun = 200;

/// A base of a container and one register beside `others` other files, such as the workbooks of its departments.
struct CrowdedBase {
    explicit CrowdedBase(int others)
    {
        Table::create(base + "gz_data.dbc", {Field::character("objectname", 10)});
        Table gsporg = Table::create(base + "gsporg.dbf", {Field::character("kod", 10)});
        gsporg.append(gsporg.blankRow().set("kod", "1"));
        for (int file = 0; file < others; ++file)
            writeFile(base + QString("book%1.xls").arg(file, 4, 10, QChar('0')), "a workbook");
    }

    /// Opens the register as a window does, and lets it go.
    void openRegister() const
    {
        for (int open = 0; open < opensPerRun; ++open) {
            if (Table::open(base + "gsporg.dbf").recordCount() != 1)
                throw Error("the register was not read");
        }
    }

    test::TemporaryFolder folder;
    QString base = makeFolder(folder.path("base"));
};

/// An opening of a table costs the same whatever else its base's folder holds, and while a colleague's change of
/// several files is under way in it: its look for a change to settle is one, at one fixed place.
const Benchmark crowdedFolder("crowded-folder", {.ratio = 1.2}, [] {
    const CrowdedBase crowded(5000);
    FileSwap underWay(crowded.base);
    underWay.copyIn(File(crowded.base + "book0000.xls", File::Mode::Read), crowded.base + "book0001.xls");
    underWay.begin();
    const CrowdedBase plain(100);
    const Comparison times = alternateMedianTimes(
        15, [&] { crowded.openRegister(); }, [&] { plain.openRegister(); });
    return Comparison{times.ours / opensPerRun, times.reference / opensPerRun};
});

} // namespace
} // namespace kelmgz::bench
