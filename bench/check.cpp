#include "benchmark.h"
#include "grown_base.h"

#include "exchange/maintenance/database_check.h"
#include "platform/files/file_system.h"
#include "support/faults.h"
#include "support/program/sample_base.h"
#include "support/scripted_desktop.h"

namespace kelmgz::bench {

namespace {

void copyFolder(const QString& from, const QString& to)
{
    test::runProgram("cp", {"-r", from, to});
}

/// The reference writes as durably as the check does, which waits for every table it writes to reach the disk.
void copyFolderDurably(const QString& from, const QString& to)
{
    copyFolder(from, to);
    test::runProgram("sync", {"-f", to});
}

/// The check of the large base of which a tenth of the table rows are marked deleted, against copying its folder to the
/// disk.
Comparison checkAgainstCopy()
{
    test::ScriptedDesktop desktop;
    test::SampleBase base(desktop);
    // The base is grown in a process of its own, so that the memory figure is the check's.
    const auto grow = [&](int) {
        growBase(base.session, largeBaseInstitutions);
        Table gu_tab = base.session.open("gu_tab", Access::Exclusive);
        Transaction transaction(gu_tab);
        for (RecordNumber number = 1; number <= gu_tab.recordCount(); number += 10)
            gu_tab.markDeleted(number);
        transaction.commit();
        return 0;
    };
    if (test::inProcesses(1, grow) != std::vector<int>{0})
        throw Error("the large base was not made");
    const int records = Table::open(base.session.tablePath("gu_tab"), Access::ReadOnly).recordCount();
    const int live = records - (records + 9) / 10;
    const QString data = QString(base.session.folders.puth).chopped(1);
    const QString pristine = base.folder.path("pristine");
    const QString copy = base.folder.path("copy");
    copyFolder(data, pristine);

    const double ours = medianTime(
        5,
        [&] {
            exchange::gzreorgd(base.session, exchange::CheckMode::Silent,
                               [](const QList<exchange::ForgottenService>&, const QString&) { return false; });
        },
        [&] {
            removeFolder(data);
            copyFolder(pristine, data);
        });
    if (Table::open(base.session.tablePath("gu_tab"), Access::ReadOnly).recordCount() != live)
        throw Error("the check did not remove exactly the deleted rows");
    const double reference = medianTime(
        5, [&] { copyFolderDurably(data, copy); }, [&] { removeFolder(copy); });
    return {ours, reference};
}

const Benchmark check("check", {.ratio = 3}, checkAgainstCopy);

} // namespace

} // namespace kelmgz::bench
