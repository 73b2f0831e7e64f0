#include "grown_base.h"
#include "share.h"

#include "directories/registers/ui/register_browser.h"
#include "exchange/maintenance/database_check.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_export.h"
#include "exchange/packages/package_merge.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/side_files.h"
#include "support/faults.h"
#include "support/program/sample_base.h"
#include "support/program/workbench_user.h"
#include "workbench/print/assignment_layout.h"

namespace kelmgz::bench {
namespace {

using namespace exchange;

/// The whole program on the large base.
struct LargeProgram : test::RunningProgram {
    LargeProgram() { growBase(session, largeBaseInstitutions); }

    void closeWindow()
    {
        if (QWidget* window = workspace.activeWindow())
            window->close();
        test::settle();
    }
};

/// The blocks of 1 MB that a read or a write of the file whole takes; none when it is not there.
long megabyteBlocksOf(const QString& path)
{
    constexpr qint64 block = 1024 * 1024;
    return fileExists(path) ? static_cast<long>((QFileInfo(path).size() + block - 1) / block) : 0;
}

/// A file read whole or written anew beside the program: its open, its read or its write, and its close; a written
/// one is written aside, synced and renamed into place.
constexpr long fileRead = 3;
constexpr long fileWritten = 5;

/// A table of which a click reads `blocks` blocks of 1 MB: its open, the claim's lock, its header, the blocks and its
/// close.
long tableRead(long blocks = 1)
{
    constexpr long open = 1, claim = 1, header = 1, close = 1;
    return open + claim + header + blocks + close;
}

/// The memos of the rows that a click reads, from a memo file of their own: its open, a block and its close.
constexpr long memosRead = 3;

const ShareBenchmark start("start", 60, [](const ClickMeasure& measure) {
    test::ScriptedDesktop desktop;
    test::SampleBase base(desktop);
    growBase(base.session, largeBaseInstitutions);
    ToolbarSettings{.ustglfgz_nv = true}.save(base.session.folders.dfoxus);
    std::optional<test::ProgramRun> run;
    measure(
        [&] {
            run.emplace(base.installation.programFolder);
            run->window.show();
            run->program.pgz();
            test::settle();
            run->window.repaint();
        },
        [&] { run.reset(); });
});

const ShareBenchmark workbench("workbench", 120, [](const ClickMeasure& measure) {
    LargeProgram run;
    measure([&] { test::WorkbenchUser(run).window().repaint(); }, [&] { run.closeWindow(); });
});

const ShareBenchmark institution("institution", 30, [](const ClickMeasure& measure) {
    LargeProgram run;
    test::WorkbenchUser user(run);
    int clicks = 0;
    measure(
        [&] {
            user.choose(institutionCode(++clicks % 2));
            user.window().repaint();
        },
        [] {});
});

const ShareBenchmark table("table", 40, [](const ClickMeasure& measure) {
    LargeProgram run;
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    measure(
        [&] {
            user.open("11787", "N_U");
            user.window().repaint();
        },
        [&] { user.open("11787", "N_OT"); });
});

const ShareBenchmark save("save", 40, [](const ClickMeasure& measure) {
    LargeProgram run;
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    user.open("11787", "N_U");
    measure([&] { user.click("Bcsavebutton1"); }, [&] { user.click("Op_edit"); });
});

/// The least of a print of the first of the tree's templates, the whole assignment of the chosen institution at the
/// working date. It reads its print settings, the rows of the institution and of its department, the scheme
/// register, the services' and the consumer categories' registers and the texts of the appendices; of every printed
/// service its record, and of every table that the print lays out its rows, from the data tables that the workbench
/// holds open, one read each, and whether the table's row template is there. It copies the template from the admin
/// folder into the work folder, reads the copy into the engine, looks for the saved layout of the sheet and writes
/// the workbook; the engine's two passes work on the sheet in memory.
long printLeast(const workbench::Workbench& bench)
{
    using namespace workbench;
    constexpr long look = 1, rowsRead = 1;
    const PrintTemplate chosen = printTemplates(bench.tree()).value(0);
    const PrintLayout layout = assignmentLayout(bench, {chosen.kod, chosen.sh_exl}, [](auto&&...) { return true; });
    const long tables = std::ranges::count(layout.lines, PrintLine::Kind::Table, &PrintLine::kind);
    QSet<QString> services;
    for (const OutlineNode& node : bench.tree()) {
        if (node.version.dv == bench.rdv() && node.isItem && node.outline.listsServices()
            && !node.version.kod_gu.isEmpty())
            services << node.version.kod_gu;
    }
    const QString appendices = resolvePath(bench.session().folders.puth + "basa\\tab_prilogenie.dbf");
    const long registers = 6 * tableRead() + (fileExists(appendices) ? tableRead() : 0);
    const long data = services.size() * rowsRead + tables * (rowsRead + look);
    const long copy = look + fileRead + fileWritten;
    const long savedLayout = look;
    const long workbooks = copy + fileRead + savedLayout + fileWritten;
    return registers + data + workbooks;
}

const ShareBenchmark print("print", 0, [](const ClickMeasure& measure) {
    LargeProgram run;
    test::WorkbenchUser user(run);
    user.choose(institutionCode(1));
    measure([&] { user.click("Bcprintbutton1"); }, [&] { run.desktop.documents.clear(); }, printLeast(user.bench()));
});

/// The first paint of the register shows a screen of its rows with their print names, which are memos, under the
/// captions that the database container gives its fields, without the fields that the field catalogue keeps off the
/// screen, in the layout that the user left; the closed view keeps its layout.
const ShareBenchmark registerOpen("register", 0, [](const ClickMeasure& measure) {
    LargeProgram run;
    const long gsporg = tableRead() + memosRead;
    const long container = tableRead() + memosRead;
    const long catalogue = tableRead();
    const long layout = fileRead + fileWritten;
    const long least = gsporg + container + catalogue + layout;
    measure(
        [&] {
            run.held.next([](QWidget& view) { view.repaint(); });
            directories::gzmprbrw(run.session, run.workspace, {"gsporg", "kod", "gsporg"});
        },
        [] {}, least);
});

/// A package of one institution, made on a base that has it alone, merged into the large base that has it too; beside a
/// colleague who has `gz_gu` and `gu_tab` open, as in an office, or with the base to itself. A merge that has a data
/// table to itself drops the table's rows marked deleted, a read of the table whole and a write of it anew with its
/// index: their blocks count with the least.
void measureMerge(const ClickMeasure& measure, bool besideColleague)
{
    const test::TemporaryFolder exchangeFolder;
    QString archive;
    {
        test::RunningProgram source;
        source.session.workplace.grinn = "7701234567";
        growBase(source.session, 1);
        const QDate date = source.session.defaultWorkingDate();
        const RegisterRequest request{
            .assignment = true, .costNorms = true, .appendices = true, .plan = true, .rdv = date};
        Table q12 = buildRegister(source.session, request, institutionTree(source.session), schemeList(source.session),
                                  partNames(source.session));
        archive = exportPackage(source.session, q12, {.rdv = date, .transfer = date}, exchangeFolder.path());
    }
    LargeProgram run;
    run.session.workplace.grinn = "7701234567";
    UnpackedPackage package = unpackPackage(run.session, archive);
    const MergeOptions options{.rdv = run.session.defaultWorkingDate()};
    std::vector<Table> colleagues;
    long rewritten = 0;
    for (const char* name : {"gz_gu", "gu_tab"}) {
        if (besideColleague) {
            colleagues.push_back(run.session.open(name, Access::ReadOnly));
            continue;
        }
        const QString path = run.session.tablePath(name);
        rewritten += 2 * (megabyteBlocksOf(path) + megabyteBlocksOf(memoPathOf(path)))
                     + megabyteBlocksOf(withExtension(path, indexExtension));
    }
    measure([&] { mergePackage(run.session, package.folder, *package.q12, options); }, [] {}, rewritten);
    // The next workstation to open the merged table must find its index cache, or it reads the table whole.
    if (!fileExists(withExtension(run.session.tablePath("gu_tab"), indexExtension)))
        throw Error("the merge left gu_tab without its index cache");
}

const ShareBenchmark merge("merge", 200, [](const ClickMeasure& measure) { measureMerge(measure, false); });
const ShareBenchmark officeMerge("office-merge", 200, [](const ClickMeasure& measure) { measureMerge(measure, true); });

/// The database check on the sample base, or on the sample base grown to `institutions`. Before each click the data
/// folder is laid back as it was, with the times of its files, so that the index caches are as valid as a base's that
/// was worked in.
void measureCheck(const ClickMeasure& measure, int institutions)
{
    test::ScriptedDesktop desktop;
    test::SampleBase base(desktop);
    if (institutions > 0)
        growBase(base.session, institutions);
    // A base in use has the index caches of its keyed tables, which daily work reads through; the grown tables have
    // none.
    for (const char* keyed : {"gsporg", "gz_gu", "gu_tab"})
        base.session.open(keyed, Access::ReadOnly).seek({});
    const QString data = QString(base.session.folders.puth).chopped(1);
    const QString pristine = base.folder.path("pristine");
    test::runProgram("cp", {"-a", data, pristine});
    measure(
        [&] {
            gzreorgd(base.session, CheckMode::Silent,
                     [](const QList<ForgottenService>&, const QString&) { return false; });
        },
        [&] {
            removeFolder(data);
            test::runProgram("cp", {"-a", pristine, data});
        });
}

const ShareBenchmark check("check", 400,
                           [](const ClickMeasure& measure) { measureCheck(measure, largeBaseInstitutions); });

/// The same tables with a handful of institutions: the check costs the same.
const ShareBenchmark sampleCheck("check-sample", 400, [](const ClickMeasure& measure) { measureCheck(measure, 0); });

} // namespace
} // namespace kelmgz::bench
