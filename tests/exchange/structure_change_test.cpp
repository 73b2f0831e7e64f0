/*
 * Runs gzpstruc on a small base in a temporary folder and checks the tables, side files, messages
 * and lock that it leaves. The fixture fills the base, and makePackage lays a changed structure
 * beside it as g0000.exe, the name that the workplace gives; with no package there gzpstruc
 * answers NotChanged. Tables are read back through Python's dbfread, so a value counts as kept
 * when another reader finds it. The parameterised test cuts the change at its file operations and
 * starts every try from a pristine copy.
 */
#include "base/container.h"
#include "exchange/archive/packing.h"
#include "exchange/maintenance/structure_change.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "shell/open_base.h"
#include "support/basics.h"
#include "support/faults.h"
#include "support/program/base_changes.h"
#include "support/project_folders.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {

namespace {

using namespace exchange;
using testing::ElementsAre;

/// The tables that the change itself reads; a base of only these keeps the number of file operations small.
const QStringList ownTables{"gsporg", "gspved", "gspku", "gz_gu", "gu_tab", "imff", "imft"};

// Removes tables and memo files whose name, lower-cased and without its ending, is not in the
// list, so the list must be in lower case. A memo file stays or goes together with its table. The
// container stays although no list names it.
void keepOnly(const QString& folder, const QStringList& tables)
{
    for (const QString& path : filesIn(folder)) {
        const bool table = isTableFile(path) || path.endsWith(".fpt");
        if (table && !path.endsWith(".dbc") && !tables.contains(QFileInfo(path).completeBaseName().toLower()))
            removeFile(path);
    }
}

QStringList fieldNames(const QString& table)
{
    return runPython("import sys, dbfread\nprint(' '.join(dbfread.DBF(sys.argv[1]).field_names).lower())", {table})
        .trimmed()
        .split(' ');
}

class StructureChangeTest : public testing::Test {
protected:
    // The order counts: the full database is made, then cut down, then filled. Both tables are
    // local and closed when the constructor ends, because gzpstruc refuses to work while a table
    // of the base is open.
    StructureChangeTest()
    {
        session.folders = {.dfoxus1 = folder.path(),
                           .dfoxus = makeFolder(folder.path("res/")),
                           .puth = makeFolder(folder.path("base/"))};
        session.workplace = {.grgod = 2030, .grparol = "MIRHALS", .grptstru = "g0000.exe"};
        createDatabase(session.folders.puth);
        keepOnly(session.folders.puth, ownTables);
        Table gsporg = session.open("gsporg");
        gsporg.append(gsporg.blankRow()
                          .set("kod", "A1")
                          .set("org", "Школа № 1")
                          .set("org_mem", "Муниципальное бюджетное\nобщеобразовательное учреждение")
                          .set("inn", "7701000001")
                          .set("kpp", "770101001")
                          .set("kod_gu", "01,02"));
        // A2 is deleted, so the tests expect A1 and A3 alone after a change.
        gsporg.markDeleted(gsporg.append(gsporg.blankRow().set("kod", "A2").set("org", "закрыта")));
        gsporg.append(gsporg.blankRow().set("kod", "A3").set("org", "Детский сад").set("kpp", "770101002"));
        Table gu_tab = session.open("gu_tab");
        // A row code of 0 counts as none: this row must come out with scst 3, taken from i_1. The
        // amount is 125 units with one decimal, 12.5. The next row has the code 7 and keeps it.
        gu_tab.append(
            gu_tab.blankRow().set("kod_org", "A1").set("i_1", 3).set("scst", 0).set("n_1", Decimal::fromUnits(125, 1)));
        gu_tab.append(gu_tab.blankRow().set("kod_org", "A1").set("i_1", 4).set("scst", 7));
    }

    /// The package: the present structure with `inn` widened, `kpp` dropped and `okpo` added to the register; when
    /// asked, also a row template of its own.
    void makePackage(bool withTemplate = false)
    {
        const QString package = folder.path("package/");
        createDatabase(package);
        keepOnly(package, ownTables);
        Fields fields = Table::open(package + "gsporg.dbf").layout().fields();
        fields.removeIf([](const Field& field) { return field.name == "kpp"; });
        for (Field& field : fields) {
            if (field.name == "inn")
                field.width = 20;
        }
        fields.append(Field::character("okpo", 10));
        // Puts a table with the new layout and no rows in place of the package's own, so the rows
        // found after a change can have come from the base alone.
        TableBuilder(package + "gsporg.dbf", Layout(fields)).commit();
        folder.write("package/stust8.mem", "from the package");
        if (withTemplate)
            folder.write("package/basa/tab_K1.dbf", "the package's template");
        add_zip(desktop, package, folder.path("g0000.zip"));
        // gzpstruc looks for the name in grptstru, so the finished archive is renamed to it.
        movePath(folder.path("g0000.zip"), folder.path("g0000.exe"));
    }

    /// The fixture keeps only a few of the tables that the container lists; a deep repair would name the others.
    void layDownTheListedTablesThatAreMissing()
    {
        const QString whole = makeFolder(folder.path("whole/"));
        createDatabase(whole);
        for (const QString& path : filesIn(whole)) {
            // Files already there are passed over, or the rows that the constructor wrote would be
            // lost.
            if (!fileExists(session.folders.puth + fileNameOf(path)))
                copyFile(path, session.folders.puth + fileNameOf(path));
        }
    }

    // One text for each live row, its fields joined by a bar: A1 with an empty okpo reads "A1|".
    // Deleted rows are left out.
    QStringList live(const QString& table, const QStringList& fields)
    {
        return readWithDbfread(session.tablePath(table), fields);
    }

    // Members are built in this order and destroyed in reverse: the session needs the desktop at
    // its construction, and the folder outlives both.
    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session{desktop};
    // Fields that both structures have; kpp is absent because the package drops it.
    const QStringList kept{"kod", "org", "org_mem", "inn", "kod_gu"};
};

TEST_F(StructureChangeTest, AddedWidenedAndDroppedFieldsKeepEveryOtherValue)
{
    makePackage(true);
    // The package holds stust8.mem and the template with other texts, and does not hold notes.txt;
    // all three must keep the base's text.
    folder.write("base/stust8.mem", "the base's own");
    folder.write("base/notes.txt", "not in the package");
    folder.write("base/basa/tab_K1.dbf", "the users' template");
    {
        Table extra = Table::create(session.folders.puth + "extra.dbf", {Field::character("kod", 5)});
        extra.append(extra.blankRow().set("kod", "x"));
    }
    const QStringList before = live("gsporg", kept);

    ASSERT_EQ(gzpstruc(session, false), StructureChange::Changed);
    EXPECT_EQ(live("gsporg", kept), before);
    EXPECT_THAT(live("gsporg", {"kod", "okpo"}), ElementsAre("A1|", "A3|"));
    const QStringList names = fieldNames(session.tablePath("gsporg"));
    EXPECT_TRUE(names.contains("okpo") && !names.contains("kpp")) << qPrintable(names.join(' '));
    EXPECT_EQ(Table::open(session.tablePath("gsporg")).layout().field("inn").width, 20);
    // Rows without a row code get their number.
    EXPECT_THAT(live("gu_tab", {"i_1", "scst", "n_1"}), ElementsAre("3|3|12.5", "4|7|"));
    // What the package does not hold stays as it was.
    EXPECT_EQ(folder.read("base/stust8.mem"), "the base's own");
    EXPECT_EQ(folder.read("base/notes.txt"), "not in the package");
    EXPECT_EQ(folder.read("base/basa/tab_K1.dbf"), "the users' template");
    EXPECT_THAT(live("extra", {"kod"}), ElementsAre("x"));
    EXPECT_THAT(desktop.takeNotices().last(), HasText("Старое состояние в архиве"));

    // Named by month and day: on 5 March the backup is Copy/bs0305.zip.
    const QString backup = session.folders.puth + "Copy/bs" + QDate::currentDate().toString("MMdd") + ".zip";
    ASSERT_TRUE(fileExists(backup));
    // Marks the day's first backup, so a second run that wrote it anew would be noticed. That run
    // still answers Changed, although the structure already fits the package.
    writeFile(backup, "earlier today");
    ASSERT_EQ(gzpstruc(session, false), StructureChange::Changed);
    EXPECT_EQ(readFile(backup), "earlier today");
    EXPECT_EQ(live("gsporg", kept), before);
}

TEST_F(StructureChangeTest, OnlyTheRightCodesChangeAStructureAndEscapeChangesNothing)
{
    for (const char* code : {"MIRHAL", "MIRHALR", "TOSKVERN"}) {
        session.workplace.grparol = code;
        EXPECT_EQ(gzpstruc(session, false), StructureChange::NotChanged);
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("Структуры не могут быть откорректированы.")));
    }
    // This code is accepted, but there is no package yet, hence a notice of no changes and not the
    // refusal above.
    session.workplace.grparol = "TOSKVERNS1";
    EXPECT_EQ(gzpstruc(session, false), StructureChange::NotChanged);
    EXPECT_THAT(desktop.takeNotices(), testing::Contains("Нет изменений. Нажмите Enter."));

    makePackage();
    // The package is there now and would change the table. Escape at a notice stops the run, kpp
    // stays and the lock is free again.
    desktop.escapeNotices = true;
    EXPECT_EQ(gzpstruc(session, false), StructureChange::NotChanged);
    EXPECT_TRUE(fieldNames(session.tablePath("gsporg")).contains("kpp"));
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);

    desktop.escapeNotices = false;
    {
        // A lock that the session itself holds ends in an exception. The block has to close before
        // the next step, which would otherwise meet the same lock.
        const LockHold workbench(session.blokirovka, Activity::Workbench);
        EXPECT_THAT(errorOf([&] { gzpstruc(session, false); }), HasText("Закройте окна"));
    }
    // A table that is merely open gives two messages and NotChanged instead of an exception. The
    // variable must outlive the call, since it is what holds the table open.
    const Table open = session.open("gz_gu");
    EXPECT_EQ(gzpstruc(session, false), StructureChange::NotChanged);
    EXPECT_THAT(desktop.takeMessages(),
                ElementsAre(HasText("открыт с другой"), "База данных не доступна для корректировки."));
}

TEST_F(StructureChangeTest, ADamagedTableKeepsItsFileAndATableNamedLikePartOfItIsCarried)
{
    makePackage();
    layDownTheListedTablesThatAreMissing();
    {
        // A sound table whose name begins with gsporg and is itself the beginning of the damaged
        // gsporg2x: matching names by their beginning would mix the three up.
        Table table = Table::create(session.folders.puth + "gsporg2.dbf", {Field::character("kod", 5)});
        table.append(table.blankRow().set("kod", "y"));
    }
    const QByteArray garbage = "not a table at all";
    folder.write("base/gsporg2x.dbf", garbage);
    folder.write("base/gsporg3x.dbf", garbage);
    // The container and its memo under the name budget are gone after the change, whatever the
    // case of their letters, while budget1.txt, which merely begins alike, stays.
    folder.write("base/budget.dbc", "container");
    folder.write("base/Budget.dct", "memo");
    folder.write("base/budget1.txt", "kept");
    session.workplace.grparol = "TOSKVERNSW";
    ASSERT_EQ(gzpstruc(session, true), StructureChange::Changed);
    EXPECT_EQ(folder.read("base/gsporg2x.dbf"), garbage);
    // How the message spells a file: native separators, capitals, a comma after it. The last name
    // has its comma too.
    const auto named = [&](const char* table) { return QDir::toNativeSeparators(folder.path(table)).toUpper() + ','; };
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Файлы базы данных " + named("base/gsporg2x.dbf")
                                                    + named("base/gsporg3x.dbf") + " разрушены."));
    EXPECT_FALSE(fileExists(folder.path("base/budget.dbc")));
    EXPECT_FALSE(fileExists(folder.path("base/Budget.dct")));
    EXPECT_TRUE(fileExists(folder.path("base/budget1.txt")));
    EXPECT_THAT(live("gsporg2", {"kod"}), ElementsAre("y"));
    EXPECT_THAT(live("gsporg", {"kod"}), ElementsAre("A1", "A3"));
}

TEST_F(StructureChangeTest, ADeepRepairNamesATableThatTheContainerListsAndTheFolderLacks)
{
    makePackage();
    layDownTheListedTablesThatAreMissing();
    // Taken away after the listed tables were laid down, so that gz_gu alone is missing.
    eraseTable(session.tablePath("gz_gu"));
    session.workplace.grparol = "TOSKVERNSW";
    ASSERT_EQ(gzpstruc(session, true), StructureChange::Changed);
    EXPECT_THAT(desktop.takeMessages(),
                ElementsAre("Файлы базы данных " + QDir::toNativeSeparators(folder.path("base/gz_gu.dbf")).toUpper()
                            + ", разрушены."));
}

TEST_F(StructureChangeTest, SchemesOfTheOldLayoutGetTheirColumnDescriptors)
{
    EXPECT_EQ(descriptorOf({.number = 3,
                            .type = "N",
                            .length = 12,
                            .decimals = 2,
                            .editable = true,
                            .excludedFromResult = true,
                            .leftOutOfPrint = true}),
              "N,12.2,.T.,Искл. итог,   ,0,.T.");
    // The type loses its trailing blank, and for this C column the decimals move to the sixth
    // part: 50.0 and then 4. The third part is .F. although editable is set. Ten blanks hold the
    // place of "Искл. итог", which has ten characters.
    EXPECT_EQ(descriptorOf({.number = 1, .type = "C ", .length = 50, .decimals = 4, .editable = true}),
              "C,50.0,.F.,          ,   ,4,.F.");

    // The old layout has seven fields for each of 28 columns; with the two codes in front that
    // makes 2 + 28 * 7 = 198.
    Fields fields{Field::character("kod", 10), Field::character("kod_ved", 10)};
    for (int column = 1; column <= 28; ++column) {
        const QString n = QString::number(column);
        fields << Field::character("c_" + n, 30) << Field::character("t_" + n, 1) << Field::numeric("l_" + n, 3)
               << Field::numeric("d_" + n, 1) << Field::logical("u_" + n) << Field::logical("o_" + n)
               << Field::logical("w_" + n);
    }
    // Adds fields while there are 240 or fewer, so 198 grows by 43 to 241.
    for (int filler = 0; fields.size() <= 240; ++filler)
        fields << Field::character(QString("x_%1").arg(filler), 1);
    removeFile(session.folders.puth + "gspku.dbf");
    {
        Table old = Table::create(session.folders.puth + "gspku.dbf", Layout(fields));
        // Column 3 is described in full, column 4 by its type alone. After the change t_3 holds
        // the whole descriptor and t_4 is empty.
        old.append(old.blankRow()
                       .set("kod", "T1")
                       .set("c_3", "Сумма")
                       .set("t_3", "N")
                       .set("l_3", 12)
                       .set("d_3", 2)
                       .set("u_3", true)
                       .set("o_3", true)
                       .set("w_3", true)
                       .set("t_4", "N"));
    }
    makePackage();
    ASSERT_EQ(gzpstruc(session, false), StructureChange::Changed);
    EXPECT_THAT(live("gspku", {"kod", "t_3", "t_4"}), ElementsAre("T1|N,12.2,.T.,Искл. итог,   ,0,.T.|"));
}

// Each kind of fault is a test of its own: the package's every file operation is cut in turn, which takes minutes.
class StructureChangeFaultTest : public StructureChangeTest, public testing::WithParamInterface<Fault> {};

TEST_P(StructureChangeFaultTest, AFailureAtAnyFileOperationLeavesABaseWithAllItsLiveRows)
{
    makePackage();
    const QStringList before = live("gsporg", kept);
    // A try may leave the base changed or cut off midway, so the next one needs this copy to start
    // from.
    const QString pristine = folder.path("pristine/");
    copyFolder(session.folders.puth, pristine);
    // Writing the backup is tried apart, below: here it is there already.
    folder.write("pristine/Copy/bs" + QDate::currentDate().toString("MMdd").toLatin1() + ".zip", "of today");
    // The arguments are the kind of fault, the step that restores the base, the step that is cut
    // and the check after it. The check ignores whether the run succeeded, because the live rows
    // must be there in both cases.
    withEveryFault(
        GetParam(), [&] { copyFolder(pristine, session.folders.puth); }, [&] { gzpstruc(session, false); },
        [&](bool) {
            // A full disk leaves the undoing to the next opener of the base.
            ASSERT_TRUE(shell::isUsableContainer(session.folders.basebdg(), session.desktop));
            // Must follow the opening of the container, which undoes what a cut run left; read
            // earlier, the base could still be half changed.
            ASSERT_NO_THROW(readContainer(session.folders.puth));
            EXPECT_EQ(live("gsporg", kept), before);
            EXPECT_THAT(live("gu_tab", {"i_1"}), ElementsAre("3", "4"));
            EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);
        });
}

INSTANTIATE_TEST_SUITE_P(EveryFault, StructureChangeFaultTest, testing::Values(Fault::FailsOnce, Fault::DiskFull),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::FailsOnce ? "one_failed_write" : "full_disk";
                         });

TEST_F(StructureChangeTest, ABackupThatCannotBeWrittenStopsTheChangeBeforeItBegins)
{
    makePackage();
    removeFolder(session.folders.puth + "Copy");
    // A file named Copy keeps the folder from being made, so the backup fails. The surviving kpp
    // shows that the error came before the table was changed.
    folder.write("base/Copy", "a file where the folder should be");
    EXPECT_THAT(errorOf([&] { gzpstruc(session, false); }), HasText("не записана"));
    EXPECT_TRUE(fieldNames(session.tablePath("gsporg")).contains("kpp"));
}

TEST_F(StructureChangeTest, TheCataloguesKeepTheUsersSettingsThroughThePackageThatTheBuildMakes)
{
    // That package carries catalogues of its own, every setting at its default.
    copyFile(buildFolder() + "clean/g0000.exe", folder.path("g0000.exe"));
    {
        // The index on table and field name lets find take the pair. Exclusive access ends with
        // the block, before gzpstruc needs the tables.
        Table imft = Table::open(session.tablePath("imft"), Access::Exclusive, {"tname", "oname"});
        imft.update(imft.find({"gsporg", "inn"})
                        ->set("disp_iskl", true)
                        .set("vkl", true)
                        .set("npp", 3)
                        .set("vkl_str", true)
                        .set("im_print", "ИНН учреждения")
                        .set("zg_print", "Учреждения города")
                        .set("sh_print", "org.xlt"));
        imft.update(imft.find({"gsporg", "org"})->set("npp", 1));
        Table imff = Table::open(session.tablePath("imff"), Access::Exclusive, {"kod"});
        imff.update(imff.find({"gspkuk"})->set("vkl", true).set("im_print", "Качество"));
    }
    const QStringList settings{"tname",   "oname",    "disp_iskl", "vkl",     "npp",
                               "vkl_str", "im_print", "zg_print",  "sh_print"};

    ASSERT_EQ(gzpstruc(session, false), StructureChange::Changed);
    const QStringList fields = live("imft", settings);
    // The bar after the name keeps out org_mem, which also begins with org. The parts of each text
    // follow the order of settings.
    EXPECT_THAT(fields.filter(QRegularExpression("^gsporg\\|(inn|org)\\|")),
                ElementsAre("gsporg|org|False|False|1|False|||", // the one setting that a user gave
                            "gsporg|inn|True|True|3|True|ИНН учреждения|Учреждения города|org.xlt"));
    // No setting was given for kpp, and its catalogue row must be neither lost nor doubled.
    EXPECT_EQ(fields.filter("|kpp|").size(), 1);
    EXPECT_THAT(live("imff", {"kod", "vkl", "im_print"}).filter(QRegularExpression("^gspkuk\\|")),
                ElementsAre("gspkuk|True|Качество"));
}

} // namespace

} // namespace kelmgz::test
