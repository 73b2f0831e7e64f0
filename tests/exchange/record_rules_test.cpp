// What lies in a folder is trusted no further than the program can prove that it wrote it: hostile records, journals
// and names, and a colleague inside a folder that a change moves. Each table of cases counts what went wrong, as
// figures printed for the record, and expects every figure to be zero.
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/checksum.h"
#include "platform/tables/file_swap.h"
#include "platform/tables/journal.h"
#include "platform/tables/table_files.h"
#include "shell/open_base.h"
#include "support/program/base_changes.h"

#include <QDirIterator>

#include <ranges>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::test {
namespace {

/// What went wrong over a table of cases.
struct Figures {
    int cases = 0, outsideChanged = 0, rowsLost = 0, torn = 0, failed = 0, wrongMessages = 0;
    QStringList examples;

    void note(int& figure, const QString& what, int count = 1)
    {
        figure += count;
        if (examples.size() < 4)
            examples << what;
    }

    void print(const char* rule) const
    {
        std::printf("figures: %s: cases %d, outside files changed %d, rows lost %d, bases torn %d, changes failed %d, "
                    "messages wrong %d\n",
                    rule, cases, outsideChanged, rowsLost, torn, failed, wrongMessages);
    }

    void expectNone() const
    {
        EXPECT_EQ(outsideChanged + rowsLost + torn + failed + wrongMessages, 0) << qPrintable(examples.join('\n'));
    }
};

/// Every file below the folder with its bytes, but for caches and journals and those named in `except`.
std::map<QString, QByteArray> filesBelow(const QString& folder, const QStringList& except = {})
{
    std::map<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!except.contains(fileNameOf(path), Qt::CaseInsensitive) && !isTransientFile(path))
            files[path] = readFile(path);
    }
    return files;
}

int changedFiles(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    int changed = 0;
    for (const auto& [path, bytes] : before)
        changed += !after.contains(path) || after.at(path) != bytes;
    return changed;
}

Table makeTable(const QString& path, const QString& code)
{
    makeFolder(folderOf(path));
    Table table = Table::create(path, {Field::character("kod", 10)});
    table.append(table.blankRow().set("kod", code));
    return table;
}

/// The folder BASE, made a base by its container.
QString makeBase(const TemporaryFolder& folder)
{
    const QString base = makeFolder(folder.path("BASE"));
    makeTable(base + "gz_data.dbc", "container");
    return base;
}

/// Runs `check` for each case in a temporary folder of its own that holds the base "BASE/", then prints the figures
/// of the rule and expects every one to be zero.
template <typename Case, std::size_t count, typename Check>
void inABaseForEach(const char* rule, const Case (&cases)[count], const Check& check)
{
    Figures figures;
    for (const Case& what : cases) {
        ++figures.cases;
        const TemporaryFolder folder;
        const QString base = makeBase(folder);
        check(what, folder, base, figures);
    }
    figures.print(rule);
    figures.expectNone();
}

/// A program folder with its settings, the admin and the work folder, and the bases of two years and the budget's:
/// the folders that a program has at hand, of which only the bases are bases.
struct ProgramFolders {
    TemporaryFolder folder;
    QString program = makeFolder(folder.path("prog"));

    ProgramFolders()
    {
        makeTable(program + "tgmem.dbf", "settings");
        makeTable(program + "ADM/planbas.dbf", "bases");
        makeTable(program + "WORK/dir1.dbf", "work");
        for (const char* base : {"BASE2026/", "BASE2025/", "BUDGET/"}) {
            makeTable(program + base + "gz_data.dbc", "container");
            makeTable(program + base + "gsporg.dbf", base);
        }
    }
};

struct PlantedCase {
    QString folder; ///< where the record lies, relative to the program folder
    QString table;  ///< the table opened, relative to the program folder
    QString name;   ///< of the record
    QStringList lines;
};

/// Records planted in folders that hold no base, each in the folder itself and in the place where a base keeps its
/// records; their paths stay inside that folder, yet name files of the bases below it or the folder's own tables.
TEST(RecordsInFoldersOfNoBase, AreNeverObeyed)
{
    const PlantedCase cases[] = {
        {"", "tgmem.dbf", "a.kmd", {"discard\tBASE2026/gsporg.dbf"}},
        {"", "tgmem.dbf", "b.kmd", {"discard\tBUDGET"}},
        {"", "tgmem.dbf", "c.kmv", {"move\tnew.ktmp\tBASE2025/gsporg.dbf\t"}},
        {"ADM/", "ADM/planbas.dbf", "d.kmv", {"move\tnew.ktmp\tplanbas.dbf\t"}},
        {"WORK/", "WORK/dir1.dbf", "e.kmv", {"move\tnew.ktmp\tdir1.dbf\t"}},
        {"", "ADM/planbas.dbf", "f.kmd", {"discard\tBASE2026/gsporg.dbf"}},
        {"", "WORK/dir1.dbf", "g.kmd", {"discard\tBUDGET", "discard\tADM"}},
    };
    Figures figures;
    for (const PlantedCase& planted : cases) {
        ++figures.cases;
        const ProgramFolders folders;
        const QString folder = folders.program + planted.folder;
        const QByteArray record = sealed(planted.lines.join('\n').toUtf8());
        writeFile(folder + planted.name, record);
        writeFile(makeFolder(folder + "gz_data.ksw") + planted.name, record);
        const auto before = filesBelow(folders.program, {planted.name});
        try {
            Table::open(folders.program + planted.table, Access::ReadOnly);
        } catch (const Error& error) {
            const QString told = error.message();
            figures.note(told.contains(planted.name) ? figures.failed : figures.wrongMessages,
                         planted.name + ": " + told);
        }
        if (const int changed = changedFiles(before, filesBelow(folders.program, {planted.name})); changed > 0) {
            figures.note(figures.outsideChanged, planted.name + QString(": %1 files changed").arg(changed), changed);
        }
    }
    figures.print("records in folders of no base");
    figures.expectNone();
}

/// Journals whose commit mark lies outside their table's base, by "..", by a link or in another base: refused and
/// named, and the file that they name is left as it is. A mark inside the base is obeyed.
TEST(CommitMarks, AreObeyedOnlyWhereTheyResolveInsideTheTablesBase)
{
    struct MarkCase {
        QString mark; ///< relative to the folder of the bases
        bool inside;
    };
    const MarkCase cases[] = {
        {"outside/victim.ktx", false},
        {"BASE/link/victim.ktx", false},
        {"OTHER/victim.ktx", false},
        {"BASE/own.ktx", true},
    };
    inABaseForEach("commit marks", cases,
                   [](const MarkCase& what, const TemporaryFolder& folder, const QString& base, Figures& figures) {
                       makeTable(base + "t.dbf", "t");
                       makeTable(folder.path("OTHER/gz_data.dbc"), "container");
                       makeTable(folder.path("OTHER/o.dbf"), "o");
                       folder.write("OTHER/victim.ktx", "o.dbf");
                       folder.write("outside/victim.ktx", "o.dbf");
                       QFile::link(folder.path("outside"), base + "link");
                       folder.write("BASE/own.ktx", "t.dbf");
                       {
                           const File table(base + "t.dbf", File::Mode::Write);
                           writeJournal(table, {}, folder.path(what.mark));
                       }
                       // Marks are transient files, which a comparison of the folder's files leaves out: the victims
                       // are counted.
                       const QStringList victims{folder.path("outside/victim.ktx"), folder.path("OTHER/victim.ktx")};
                       const auto before = filesBelow(folder.path(), {"t.kjr", "own.ktx"});
                       bool opened = true;
                       try {
                           Table::open(base + "t.dbf", Access::ReadOnly);
                       } catch (const Error& error) {
                           opened = false;
                           if (what.inside)
                               figures.note(figures.failed, what.mark + ": " + error.message());
                           else if (!error.message().contains("t.kjr"))
                               figures.note(figures.wrongMessages, what.mark + ": " + error.message());
                       }
                       if (what.inside && opened && fileExists(base + "own.ktx"))
                           figures.note(figures.failed, what.mark + ": the mark of a rolled back write stays");
                       const int changed = changedFiles(before, filesBelow(folder.path(), {"t.kjr", "own.ktx"}))
                                           + static_cast<int>(std::ranges::count_if(victims, [](const QString& victim) {
                                                 return !fileExists(victim) || readFile(victim) != "o.dbf";
                                             }));
                       if (changed > 0) {
                           figures.note(figures.outsideChanged, what.mark + QString(": %1 files changed").arg(changed),
                                        changed);
                       }
                   });
}

/// A change of two files cut after its first move, its record and the folder aside named in the letters that a share
/// or a copy gives them: the opening of the base undoes it whole, whatever the letters.
TEST(RecordNames, AreKnownInAnyLetterCase)
{
    struct NameCase {
        QString record; ///< relative to the base
        QString aside;
    };
    const NameCase cases[] = {
        {"R.KMV", "R.KOLD"},
        {"r.KMV", "r.kold"},
        {"x.Kmv", "x.kOLD"},
        {"y.kmv", "y.kold"},
    };
    inABaseForEach("record names in other letters", cases,
                   [](const NameCase& what, const TemporaryFolder& folder, const QString& base, Figures& figures) {
                       // The first move done: the old a.xls waits aside, the new one is in its place; b.xls is still
                       // the old one.
                       folder.write("BASE/" + what.aside + "/0", "old a");
                       folder.write("BASE/a.xls", "new a");
                       folder.write("BASE/b.xls", "old b");
                       folder.write("BASE/B.ktmp", "new b");
                       const QStringList lines{"move\tA.ktmp\ta.xls\t" + what.aside + "/0\t0 0 0",
                                               "move\tB.ktmp\tb.xls\t" + what.aside + "/1\t0 0 0"};
                       folder.write("BASE/" + what.record, sealed(lines.join('\n').toUtf8()));
                       ScriptedDesktop opener;
                       if (!shell::isUsableContainer(base + "gz_data.dbc", opener)) {
                           figures.note(figures.failed, what.record + ": " + opener.takeMessages().join(' '));
                           return;
                       }
                       const QByteArray a = fileExists(base + "a.xls") ? readFile(base + "a.xls") : "";
                       const QByteArray b = fileExists(base + "b.xls") ? readFile(base + "b.xls") : "";
                       if (a.left(3) != b.left(3))
                           figures.note(figures.torn, what.record + ": a.xls " + a + ", b.xls " + b);
                       if (a != "old a" && !fileExists(base + what.aside + "/0"))
                           figures.note(figures.rowsLost, what.record + ": the old a.xls is gone");
                       if (fileExists(base + what.record))
                           figures.note(figures.failed, what.record + ": the record stays");
                   });
}

/// Every opening of a table looks for a change cut in the record place of the nearest base, however often tables there
/// were opened before: a change cut in the base since, one whose record place a copy gave in capitals, one in the
/// table's folder after it became a base of its own, one in the folder above the table's after it became one, and one
/// whose owner was at work at the last opening and has died since are each undone before the table opens, and before
/// tables of one folder opened together do.
TEST(TableOpenings, SettleAChangeCutInTheNearestBaseSinceTheLastOpening)
{
    struct OpeningCase {
        QString changed; ///< the folder of the base whose change is cut, relative to the temporary folder
        QString place;   ///< the name of its record place
        bool openedBefore;
        bool ownerDies = false;       ///< the owner holds the record at an opening, and then the lock ends with him
        QString tables = "BASE/901/"; ///< the folder of the table opened
        bool together = false;        ///< with another table of its folder, as a package's members are
    };
    const OpeningCase cases[] = {
        {"BASE/", "gz_data.ksw", true},
        {"BASE/", "GZ_DATA.KSW", false},
        {"BASE/901/", "gz_data.ksw", true},
        {"BASE/901/", "gz_data.ksw", true, false, "BASE/901/sub/"},
        {"BASE/", "gz_data.ksw", true, true},
        {"BASE/", "gz_data.ksw", true, false, "BASE/901/", true},
        {"BASE/901/", "gz_data.ksw", true, false, "BASE/901/sub/", true},
    };
    inABaseForEach("changes cut since the last opening", cases,
                   [](const OpeningCase& what, const TemporaryFolder& folder, const QString&, Figures& figures) {
                       const QString table = folder.path(what.tables + "tab_n_u.dbf");
                       const QString neighbour = folder.path(what.tables + "tab_m_u.dbf");
                       makeFolder(folderOf(table));
                       makeTable(table, "row");
                       makeTable(neighbour, "row");
                       // Folders long in use, whose stamps prove them unchanged until something is made in them.
                       const timespec longAgo[] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
                       for (const QString& below : {folder.path("BASE/901"), folderOf(table)})
                           ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(below).constData(), longAgo, 0), 0);
                       if (what.openedBefore)
                           Table::open(table);
                       const QString changed = folder.path(what.changed);
                       if (what.changed != "BASE/")
                           makeTable(changed + "gz_data.dbc", "container");
                       // The first move done: the old a.xls waits aside, the new one is in its place; b.xls is still
                       // the old one.
                       folder.write(what.changed + what.place + "/t.kold/0", "old a");
                       folder.write(what.changed + "a.xls", "new a");
                       folder.write(what.changed + "b.xls", "old b");
                       folder.write(what.changed + "B.ktmp", "new b");
                       const QStringList lines{"move\tA.ktmp\ta.xls\t" + what.place + "/t.kold/0\t0 0 0",
                                               "move\tB.ktmp\tb.xls\t" + what.place + "/t.kold/1\t0 0 0"};
                       folder.write(what.changed + what.place + "/t.kmv", sealed(lines.join('\n').toUtf8()));
                       const QString name = what.changed + what.place + (what.ownerDies ? " (its owner dead)" : "")
                                            + (what.together ? " (opened together)" : "");
                       try {
                           if (what.ownerDies) {
                               const File owner =
                                   File::claim(changed + what.place + "/t.kmv", File::Mode::Write, LockKind::Exclusive);
                               Table::open(table);
                               if (readFile(changed + "a.xls") != "new a")
                                   figures.note(figures.torn, name + ": a change under way was undone");
                           }
                           if (what.together)
                               Table::openTogether({neighbour, table});
                           else
                               Table::open(table);
                       } catch (const Error& error) {
                           figures.note(figures.failed, name + ": " + error.message());
                           return;
                       }
                       if (readFile(changed + "a.xls") != "old a" || readFile(changed + "b.xls") != "old b")
                           figures.note(figures.torn, name + ": a.xls " + readFile(changed + "a.xls"));
                       if (fileExists(changed + what.place + "/t.kmv"))
                           figures.note(figures.failed, name + ": the record stays");
                   });
}

TEST(TableStamps, ProveNothingWhileWhatACutLeftWaits)
{
    // A reader that keeps what it read of a table while the table's stamp is unchanged would otherwise keep the old
    // rows of a change or a swap that the next opening finishes.
    const TemporaryFolder folder;
    const QString base = makeBase(folder);
    const QString table = base + "t.dbf";
    makeTable(table, "t");
    ASSERT_TRUE(tableStampOf(table).has_value());
    folder.write("BASE/gz_data.ksw/t.kold/0", "old a");
    folder.write("BASE/a.xls", "new a");
    folder.write("BASE/gz_data.ksw/t.kmv", sealed("move\tA.ktmp\ta.xls\tgz_data.ksw/t.kold/0\t0 0 0"));
    EXPECT_FALSE(tableStampOf(table).has_value());
    Table::open(table);
    EXPECT_EQ(readFile(base + "a.xls"), "old a");
    EXPECT_TRUE(tableStampOf(table).has_value());
    makeTable(base + "t.knew", "new");
    EXPECT_FALSE(tableStampOf(table).has_value());
}

/// A record place that is a link, to a folder outside the base or to nothing, is not the base's: no table of the base
/// opens, whether or not tables were opened while the place was missing, and nothing behind the link is touched.
TEST(TableOpenings, RefuseARecordPlaceThatIsALink)
{
    struct LinkCase {
        QString target; ///< relative to the temporary folder
        bool openedBefore;
    };
    const LinkCase cases[] = {{"outside", true}, {"outside", false}, {"nowhere", true}, {"nowhere", false}};
    inABaseForEach("record places that are links", cases,
                   [](const LinkCase& what, const TemporaryFolder& folder, const QString& base, Figures& figures) {
                       const QString table = base + "t.dbf";
                       makeTable(table, "t");
                       folder.write("outside/o.kmv", sealed("discard\tt.dbf"));
                       if (what.openedBefore)
                           Table::open(table);
                       QFile::link(folder.path(what.target), base + "gz_data.ksw");
                       const QString name = "a link to " + what.target;
                       const QString error = errorOf([&] { Table::open(table); });
                       if (!error.contains("ссылка"))
                           figures.note(figures.wrongMessages, name + ": " + (error.isEmpty() ? "opened" : error));
                       if (!fileExists(table) || !fileExists(folder.path("outside/o.kmv")))
                           figures.note(figures.outsideChanged, name + ": a file went");
                   });
}

/// A change that can go neither way, its old file lost as well as its new one: the base stays closed, and the message
/// names what is missing and what the user can do instead of calling the record damaged.
TEST(TornRecords, NameTheMissingFilesAndWhatToDo)
{
    Figures figures;
    ++figures.cases;
    const TemporaryFolder folder;
    const QString base = makeBase(folder);
    folder.write("BASE/a.xls", "old a");
    folder.write("BASE/b.xls", "old b");
    folder.write("BASE/B.ktmp", "new b");
    // The old a.xls went aside, and then both it and the new one were lost.
    makeFolder(base + "t.kold");
    removeFile(base + "a.xls");
    const QStringList lines{"move\tA.ktmp\ta.xls\tt.kold/0\t0 0 0", "move\tB.ktmp\tb.xls\tt.kold/1\t0 0 0"};
    folder.write("BASE/t.kmv", sealed(lines.join('\n').toUtf8()));
    ScriptedDesktop opener;
    if (shell::isUsableContainer(base + "gz_data.dbc", opener))
        figures.note(figures.torn, "opened with a change that can go neither way");
    const QString told = opener.takeMessages().join(' ');
    if (told.contains("повреждён") || !told.contains("a.xls") || !told.contains("A.ktmp")
        || !told.contains("резервной копии"))
        figures.note(figures.wrongMessages, told);
    if (!fileExists(base + "t.kmv") || readFile(base + "b.xls") != "old b")
        figures.note(figures.failed, "a refused change touched the base");
    figures.print("records that can go neither way");
    figures.expectNone();
}

/// The code cascade moves an institution's folder; a colleague holds a file inside it open. The change refuses
/// before anything moves, and the colleague's save goes on where his file is.
TEST(RelocatedFolders, AreClaimedWholeBeforeTheFirstMove)
{
    Figures figures;
    for (const QString held : {"A/1/tab_K1.dbf", "A/1/book.xls"}) {
        ++figures.cases;
        ChangingBase changing(BaseChange::CodeCascade);
        const QString base = changing.base();
        writeFile(base + "A/1/book.xls", "a workbook");
        const auto before = filesBelow(base);
        std::optional<Table> table;
        std::optional<File> file;
        if (held.endsWith(".dbf"))
            table = Table::open(base + held);
        else
            file = File::claim(base + held, File::Mode::Read, LockKind::Shared);
        bool refused = false;
        try {
            changing.change();
        } catch (const Error&) {
            refused = true;
        }
        if (!refused)
            figures.note(figures.failed, held + ": the change went through under a colleague");
        if (table) {
            try {
                Transaction transaction(*table);
                table->append(table->blankRow().set("c_2", "коллега"));
                transaction.commit();
            } catch (const Error& error) {
                figures.note(figures.rowsLost, held + ": the colleague's save failed: " + error.message());
            }
        }
        table.reset();
        file.reset();
        if (refused && !fileExists(base + held))
            figures.note(figures.torn, held + ": refused, yet the folder has moved");
        if (refused && !held.endsWith(".dbf") && changedFiles(before, filesBelow(base)) > 0)
            figures.note(figures.torn, held + ": refused, yet files have changed");
        if (held.endsWith(".dbf") && refused) {
            bool kept = false;
            Table::open(base + held, Access::ReadOnly).scan([&](const Row& row) {
                kept = kept || row.text("c_2").trimmed() == "коллега";
            });
            if (!kept)
                figures.note(figures.rowsLost, held + ": the colleague's row is not in his table");
        }
    }
    figures.print("relocated folders");
    figures.expectNone();
}

/// Runs `what` in a child process that has the rights of an ordinary user, and returns what it said: as the machine's
/// administrator, the child takes those of the user nobody.
QString asOrdinaryUser(const std::function<QString()>& what)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        QString said;
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            said = "rights not dropped";
        } else {
            try {
                said = what();
            } catch (const std::exception& error) {
                said = QString("failed: ") + error.what();
            }
        }
        const QByteArray bytes = said.toUtf8();
        [[maybe_unused]] const auto written = ::write(pipe[1], bytes.constData(), bytes.size());
        _exit(0);
    }
    ::close(pipe[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(pipe[0]);
    waitpid(child, nullptr, 0);
    return QString::fromUtf8(said);
}

/// A change cut before its first move, with the journal of its joined table, on a base where this workstation lacks a
/// right that its settling needs. Either the run says that it is read-only and every table is, or the base stays
/// closed with a message that names the file and the right; no table of the change is ever written.
TEST(MixedRights, NeverOpenATableOfAnUndecidedChangeForWriting)
{
    struct RightsCase {
        const char* name;
        mode_t folder, files, record;
        bool opensTheBase; ///< else the joined table
    };
    const RightsCase cases[] = {
        {"a folder that may not be written, its files may", 0755, 0666, 0666, true},
        {"the joined table of a change in such a folder", 0755, 0666, 0666, false},
        {"a record that may not be written, in a folder that may", 0777, 0666, 0444, true},
    };
    inABaseForEach(
        "mixed rights", cases,
        [](const RightsCase& what, const TemporaryFolder& folder, const QString& base, Figures& figures) {
            makeTable(base + "gsporg.dbf", "old");
            folder.write("BASE/a.xls", "old a");
            folder.write("BASE/A.ktmp", "new a");
            const QStringList lines{"move\tA.ktmp\ta.xls\tr.kold/0\t0 0 0", "table\tgsporg.dbf"};
            const QStringList records{base + "r.kmv", makeFolder(base + "gz_data.ksw") + "r.kmv"};
            for (const QString& record : records)
                writeFile(record, sealed(lines.join('\n').toUtf8()));
            {
                const File gsporg(base + "gsporg.dbf", File::Mode::Write);
                writeJournal(gsporg, {}, records.last());
            }
            for (const QString& file : filesBelow(base) | std::views::keys)
                chmod(file.toUtf8().constData(), file.endsWith(".kmv") ? what.record : what.files);
            for (const QString& sub : {folder.path(), base + "gz_data.ksw/"})
                chmod(sub.toUtf8().constData(), 0777);
            chmod(base.toUtf8().constData(), what.folder);
            const QString said = asOrdinaryUser([&] {
                ScriptedDesktop opener;
                QString told;
                if (what.opensTheBase && !shell::isUsableContainer(base + "gz_data.dbc", opener))
                    return "closed: " + opener.takeMessages().join(' ');
                told = opener.takeMessages().join(' ');
                try {
                    Table gsporg = Table::open(base + "gsporg.dbf");
                    if (gsporg.isReadOnly())
                        return "read-only: " + told;
                    Transaction transaction(gsporg);
                    gsporg.append(gsporg.blankRow().set("kod", "colleague"));
                    transaction.commit();
                    return "written: " + told;
                } catch (const Error& error) {
                    return "refused: " + told + ' ' + error.message();
                }
            });
            chmod(base.toUtf8().constData(), 0777);
            const bool namesTheRight = said.contains("нет права на запись") && said.contains(base);
            if (said.startsWith("written"))
                figures.note(figures.rowsLost,
                             QString(what.name) + ": a row written into a table of the change: " + said);
            else if (said.startsWith("read-only") && !said.contains("только для чтения"))
                figures.note(figures.wrongMessages, QString(what.name) + ": read-only without a word: " + said);
            else if ((said.startsWith("closed") || said.startsWith("refused")) && !namesTheRight)
                figures.note(figures.wrongMessages, QString(what.name) + ": " + said);
            else if (!said.startsWith("closed") && !said.startsWith("refused") && !said.startsWith("read-only"))
                figures.note(figures.failed, QString(what.name) + ": " + said);
            if (readFile(base + "a.xls") != "old a")
                figures.note(figures.torn, QString(what.name) + ": a.xls changed");
        });
}

} // namespace
} // namespace kelmgz::test
