#include "benchmark.h"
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

const Benchmark exportGrowth("export-growth", {.ratio = 12}, [] {
    return Comparison{exportTime(100), exportTime(10)};
});

const Benchmark mergeGrowth("merge-growth", {.ratio = 12}, [] { return Comparison{mergeTime(100), mergeTime(10)}; });

} // namespace
} // namespace kelmgz::bench
