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

#include <QDirIterator>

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
constexpr long callsOfFileRead = 3;
constexpr long callsOfFileWritten = 5;

/// A table of which a click reads `blocks` blocks of 1 MB: its open, the claim's lock, its header, the blocks and its
/// close.
long callsOfTableRead(long blocks = 1)
{
    constexpr long open = 1, claim = 1, header = 1, close = 1;
    return open + claim + header + blocks + close;
}

/// The memos of the rows that a click reads, from a memo file of their own: its open, a block and its close.
constexpr long callsOfMemosRead = 3;

/// The least calls of some work, summed by the rule of the least: a table read with its open, claim, header, blocks
/// of 1 MB and close; a small file read with its open, read and close; a file written aside with its open, blocks,
/// sync, close and rename into place; a look (a file that is not there, a file's date) and a listing of a folder.
struct Least {
    long calls = 0;

    /// Nothing when the table is not there: the listing or the look that told so counts on its own.
    Least& tableRead(const QString& path)
    {
        if (fileExists(path))
            calls += callsOfTableRead(megabyteBlocksOf(path));
        return *this;
    }
    /// A look when the file is not there.
    Least& fileRead(const QString& path)
    {
        calls += fileExists(path) ? callsOfFileRead : 1;
        return *this;
    }
    Least& written(const QString& path)
    {
        calls += callsOfFileWritten - 1 + std::max(1L, megabyteBlocksOf(path));
        return *this;
    }
    Least& looks(long count)
    {
        calls += count;
        return *this;
    }
};

/// What the start must read and write on its way to the main menu, with the daily copy of the base already made today:
/// - the program folder: the settings table `tgmem`, the installation's settings and a look at the program's date
///   for the caption;
/// - the work folder: its claim (an open and a lock, held for the run), a listing for the scratch files to erase, the
///   toolbar settings, the switches of the daily copy, and the table list `dir1` written;
/// - the admin folder: a look at the list of bases, the registration journal, a look at each distributed file and at
///   its copy in the program folder, and two at the structure package for the administrator's reminder;
/// - the base: its settings, the edit journal, the four tables of the registration with a row of today's users
///   written (its record and header, and a sync), the container opened exclusively for the daily copy and a look at
///   its first slot, the container opened on trial, the administrator's settings, a listing of the data folder and each
///   departmental list in it, whose marks show whether it holds a row.
long leastOfStart(const Session& session, const QString& programFolder)
{
    const Folders& folders = session.folders;
    const QString& data = folders.puth;
    Least least;
    least.tableRead(programFolder + "tgmem.dbf").fileRead(programFolder + "kelmgz.ini").looks(1);
    least.looks(2 + 1).fileRead(folders.dfoxus + "ustglmem.mem").fileRead(folders.dfoxus + "egd_ust.mem");
    least.written(folders.dfoxus + "dir1.dbf");
    least.looks(1).tableRead(folders.registr_journ());
    for (const QString& distributed :
         {nameFromCode(session.workplace.grptstru), QString("gznaim.dbf"), QString("forminfo.dbf")})
        least.looks(fileExists(folders.puadm + distributed) ? 2 : 1);
    least.looks(2);
    least.fileRead(data + "stust8.mem").tableRead(data + "protokol.dbf");
    for (const char* registration : {"parol", "otdel", "rabmest", "current"})
        least.tableRead(data + registration + ".dbf");
    least.looks(3);
    const QString container = folders.basebdg();
    least.looks(3 + 1).tableRead(container).fileRead(data + "stadm.mem").looks(1);
    for (const QString& list : filesIn(data, "gspervm*.dbf"))
        least.tableRead(list);
    return least.calls;
}

const ShareBenchmark start("start", 0, [](const ClickMeasure& measure) {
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
        [&] { run.reset(); }, leastOfStart(base.session, base.installation.programFolder));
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
    const long registers = 6 * callsOfTableRead() + (fileExists(appendices) ? callsOfTableRead() : 0);
    const long data = services.size() * rowsRead + tables * (rowsRead + look);
    const long copy = look + callsOfFileRead + callsOfFileWritten;
    const long savedLayout = look;
    const long workbooks = copy + callsOfFileRead + savedLayout + callsOfFileWritten;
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
    const long gsporg = callsOfTableRead() + callsOfMemosRead;
    const long container = callsOfTableRead() + callsOfMemosRead;
    const long catalogue = callsOfTableRead();
    const long layout = callsOfFileRead + callsOfFileWritten;
    const long least = gsporg + container + catalogue + layout;
    measure(
        [&] {
            run.held.next([](QWidget& view) { view.repaint(); });
            directories::gzmprbrw(run.session, run.workspace, {"gsporg", "kod", "gsporg"});
        },
        [] {}, least);
});

/// The indicator summary reads every row of `gu_tab` with the names of the institutions, the services and the schemes,
/// and on the share it must be no slower than that read of `gu_tab` alone.
const ShareBenchmark summary("summary", 0, [](const ClickMeasure& measure) {
    LargeProgram run;
    const QString rows = run.session.tablePath("gu_tab");
    Least least;
    for (const char* name : {"gu_tab", "gsporg", "gspgu", "gspku"})
        least.tableRead(run.session.tablePath(name));
    measure(
        [&] {
            run.click("fgz_svod");
            run.window.repaint();
        },
        [&] { run.closeWindow(); }, least.calls, [&] { plainRead(rows); });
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

const ShareBenchmark merge(
    "merge", 200, [](const ClickMeasure& measure) { measureMerge(measure, false); }, HeldTo::Least);
const ShareBenchmark officeMerge("office-merge", 200, [](const ClickMeasure& measure) { measureMerge(measure, true); });

/// The least of the database check, from the files of the data folder as it lies before the check. Each table that the
/// check packs (those of the data folder, of the folders below it but "Copy" and "НПА", the container and the two of
/// "nvers") is opened once, exclusively, which also proves it free: its opening, claim, header and closing, and the
/// blocks that tell its rows marked deleted, of its records or of its index cache where that lies beside it and takes
/// fewer (with its own opening, header and closing). Every other file that must be found free (a memo file goes with
/// its table) costs its opening, a question to its lock and its closing; every folder below but "Copy", "НПА" and
/// "nvers", one listing.
long checkLeast(const QString& data)
{
    constexpr long opening = 4;      // open, claim, header, close
    constexpr long cacheOpening = 3; // open, header, close
    constexpr long freeFileTest = 3; // open, lock question, close
    const QStringList tested{"dbc", "dct", "dcx", "dbf", "fpt", "cdx", "mem", "xls", "xlt", "doc", "pdf"};
    const auto isBeside = [](const QFileInfo& file) {
        for (const char* extension : {".dbf", ".dbc"}) {
            if (QFileInfo(withExtension(file.filePath(), extension)).exists())
                return true;
        }
        return false;
    };
    long least = 1; // the listing of the data folder
    QDirIterator entries(data, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString relative = entry.filePath().mid(data.size() + 1);
        const QString top = relative.section('/', 0, 0).toUpper();
        const bool inNvers = top == "NVERS" && entry.isFile();
        if (top == "COPY" || top == "НПА" || (top == "NVERS" && !inNvers))
            continue;
        if (entry.isDir()) {
            ++least;
            continue;
        }
        const QString extension = entry.suffix().toLower();
        if (extension == "dbf" || extension == "dbc") {
            const long records = megabyteBlocksOf(entry.filePath());
            const QString cache = withExtension(entry.filePath(), indexExtension);
            least +=
                opening + (fileExists(cache) ? std::min(records, cacheOpening + megabyteBlocksOf(cache)) : records);
        } else if (!inNvers && tested.contains(extension)
                   && !((extension == "fpt" || extension == "dct") && isBeside(entry))) {
            least += freeFileTest;
        }
    }
    return least;
}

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
        },
        checkLeast(pristine));
}

const ShareBenchmark check(
    "check", 0, [](const ClickMeasure& measure) { measureCheck(measure, largeBaseInstitutions); }, HeldTo::Least);

/// The same tables with a handful of institutions: the check costs the same.
const ShareBenchmark sampleCheck(
    "check-sample", 0, [](const ClickMeasure& measure) { measureCheck(measure, 0); }, HeldTo::Least);

} // namespace
} // namespace kelmgz::bench
