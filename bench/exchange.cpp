/*
 * Times the export and the merge of packages on grown bases. Each measurement grows a base of its
 * own, builds a register of its data and exports that; the merges also unpack the archive and
 * merge it back into the base it came from. The growth benchmarks compare 100 institutions with
 * 10, and the office ones compare a merge beside colleagues with the same merge alone.
 */
#include "benchmark.h"
#include "colleagues.h"
#include "grown_base.h"

#include "exchange/packages/data_register.h"
#include "exchange/packages/package_export.h"
#include "exchange/packages/package_merge.h"
#include "support/program/running_program.h"

namespace kelmgz::bench {
namespace {

using namespace exchange;

/// A register of every kind of data of every institution, as "База данных" builds it.
Table wholeRegister(const Session& session)
{
    const RegisterRequest request{
        .assignment = true, .costNorms = true, .appendices = true, .plan = true, .rdv = session.defaultWorkingDate()};
    return buildRegister(session, request, institutionTree(session), schemeList(session), partNames(session));
}

ExportOptions optionsOf(const Session& session)
{
    return {.rdv = session.defaultWorkingDate(), .transfer = session.defaultWorkingDate()};
}

// Building the register is part of the timed work, so the figure covers both it and the export.
double exportTime(int institutions)
{
    test::RunningProgram run;
    run.session.workplace.grinn = "7701234567";
    growBase(run.session, institutions);
    const test::TemporaryFolder exchangeFolder;
    return medianTime(3, [&] {
        Table q12 = wholeRegister(run.session);
        exportPackage(run.session, q12, optionsOf(run.session), exchangeFolder.path());
    });
}

// The package is made once, outside the timing, and the same one is merged in every run.
double mergeTime(int institutions)
{
    test::RunningProgram run;
    run.session.workplace.grinn = "7701234567";
    growBase(run.session, institutions);
    const test::TemporaryFolder exchangeFolder;
    Table q12 = wholeRegister(run.session);
    const QString archive = exportPackage(run.session, q12, optionsOf(run.session), exchangeFolder.path());
    UnpackedPackage package = unpackPackage(run.session, archive);
    const MergeOptions options{.rdv = run.session.defaultWorkingDate()};
    return medianTime(3, [&] { mergePackage(run.session, package.folder, *package.q12, options); });
}

/// A package of the first 100 institutions of the large base, merged again and again into it: alone, and while
/// colleagues keep `gz_gu` and `gu_tab` open and save a version at `pace`.
Comparison officeMerge(int colleagues, std::chrono::milliseconds pace)
{
    constexpr int packaged = 100;
    test::RunningProgram run;
    run.session.workplace.grinn = "7701234567";
    growBase(run.session, largeBaseInstitutions);
    const test::TemporaryFolder exchangeFolder;
    Table q12 = wholeRegister(run.session);
    {
        Transaction transaction(q12);
        // The codes have equal length, so comparing them as text follows their numbers: 7700000099
        // is chosen, 7700000100 is not. The colleagues save from institution 200 on, outside the
        // package.
        for (Row& row : q12.rows())
            q12.update(row.set("vkl", row.text("kod_org").trimmed() < institutionCode(packaged)));
        transaction.commit();
    }
    const QString archive = exportPackage(run.session, q12, optionsOf(run.session), exchangeFolder.path());
    UnpackedPackage package = unpackPackage(run.session, archive);
    const MergeOptions options{.rdv = run.session.defaultWorkingDate()};
    const auto merge = [&] { mergePackage(run.session, package.folder, *package.q12, options); };
    // Must be measured before `office` is constructed, because its processes start saving at once.
    const double alone = medianTime(3, merge);
    const Colleagues office(run.session, colleagues, pace);
    return Comparison{medianTime(3, merge), alone};
}

const Benchmark mergeOffice("merge-office", {.ratio = 1.5},
                            [] { return officeMerge(3, std::chrono::milliseconds(200)); });

const Benchmark mergeOfficeCalm("merge-office-calm", {.ratio = 1.5},
                                [] { return officeMerge(1, std::chrono::milliseconds(2000)); });

// Ten times the institutions may take at most 12 times as long: linear growth gives about 10 and
// passes, quadratic growth would near 100.
const Benchmark exportGrowth("export-growth", {.ratio = 12}, [] {
    return Comparison{exportTime(100), exportTime(10)};
});

const Benchmark mergeGrowth("merge-growth", {.ratio = 12}, [] { return Comparison{mergeTime(100), mergeTime(10)}; });

} // namespace
} // namespace kelmgz::bench
