/*
 * Tests what an installation brings: the structure package, the container with its keys and
 * captions, the catalogues, and the starter schemes. The package is unpacked and read with outside
 * tools, so that agreement does not rest on the program's own reader. The Container tests read a
 * value, change the files as a colleague would, and read again, which shows whether kept values
 * give way. The StarterSet tests follow the references between schemes, templates and registers to
 * their targets.
 */
#include "base/catalogue.h"
#include "base/code_list.h"
#include "base/schemes/cell_link.h"
#include "base/schemes/scheme_register.h"
#include "base/schemes/table_layout.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "support/program/sample_base.h"
#include "support/scripted_desktop.h"
#include "tools/starter_set.h"

namespace kelmgz::test {

using testing::ElementsAre;

TEST(StructurePackage, UnpacksIntoAnEmptyBaseThatOtherProgramsRead)
{
    const TemporaryFolder folder;
    // Laid out for 2031, the program folder holds the package of the following year; the text
    // checked at the end therefore names 2032, with 2033 and 2034 as its planning period.
    tools::layOutProgramFolder(folder.path("program"), 2031);
    runProgram("unzip", {"-q", folder.path("program/adm/2032/g2032.exe"), "-d", folder.path("base")});

    // Listing the records makes dbfread go through every row of each table. The output is the
    // number of tables, then the names of those that have rows, so a stray row in a register shows
    // up by name.
    const QString counts = runPython(R"(
import dbfread, glob, os, sys
rows = {os.path.basename(p): len(list(dbfread.DBF(p))) for p in glob.glob(sys.argv[1] + '*.dbf')}
print(len(rows), sorted(name for name in rows if rows[name]))
)",
                                     {folder.path("base/")});
    // 36 sphere lists, 15 other registers, 3 tables of structure, 3 of data, the information sheet, 2 catalogues.
    EXPECT_EQ(counts.trimmed(), "60 ['imff.dbf', 'imft.dbf']");
    // The order matters beyond this test: the workbench finds its latest date through the first
    // three key fields, the third of which is dv.
    EXPECT_THAT(tableKey(folder.path("base/"), "GU_TAB"),
                ElementsAre("kod_org", "kod_gu", "dv", "kod_ku", "i_1", "scst"));
    EXPECT_THAT(readWithDbfread(folder.path("program/adm/vers2032/gspfgzv.dbf"), {"const"}),
                testing::Contains("на 2032 год и на плановый период 2033 и 2034 годов"));
}

TEST(StructurePackage, EveryTableHasItsKeyAndAllCaptions)
{
    for (const TableSchema& table : builtInSchema().tables()) {
        const Layout layout = table.fields;
        EXPECT_FALSE(table.caption.isEmpty() || table.fieldCaptions.contains("")) << table.name.toStdString();
        // The two sides must agree, so a keyless table outside the admin folder fails, and so does
        // a keyed one inside it.
        EXPECT_EQ(table.key.isEmpty(), table.place == TablePlace::AdminFolder) << table.name.toStdString();
        for (const QString& field : table.key)
            EXPECT_TRUE(layout.has(field)) << table.name.toStdString();
    }
}

TEST(StructurePackage, SavedRowsHoldWhateverACellTakes)
{
    Row row(builtInSchema().table("gu_tab").fields);
    // The number fills 20 characters: a sign, 12 digits, the point and 6 decimals. The text has
    // 254 characters, the most that a character field of this file format takes.
    row.set("n_28", "-999999999999.999999"_dec).set("c_28", QString(254, QChar(u'я')));
    EXPECT_EQ(row.number("n_28"), "-999999999999.999999"_dec);
    for (const tools::StarterScheme& starter : tools::starterSchemes()) {
        // A working column without a field of the same name in gu_tab would have nowhere to be
        // saved.
        for (const QString& field : workingTableLayout(Scheme(starter.scheme)).names())
            EXPECT_TRUE(row.has(field)) << field.toStdString();
    }
}

// Gives each test a freshly installed sample base, so that changes to its container do not reach
// the next test.
class Container : public testing::Test {
protected:
    void changeEntry(const QString& type, const QString& table, const QString& name, const QString& property)
    {
        changeEntryIn(containerPath(data), type, table, name, property);
    }

    // Takes a path, so that a test can also change a copy that lies beside the base.
    static void changeEntryIn(const QString& path, const QString& type, const QString& table, const QString& name,
                              const QString& property)
    {
        Table container = Table::open(path);
        // Container rows form a tree: tables hang under object 1, and fields and indexes under the
        // objectid of their table. The parent has to be compared too, because a name such as kod
        // occurs in more than one table.
        const auto named = [](const QString& type, const QString& name, int parent) {
            return [=](const Row& row) {
                return row.text("objecttype") == type && row.text("objectname") == name
                       && row.integer("parentid") == parent;
            };
        };
        const int id = container.first(named("Table", table, 1))->integer("objectid");
        // Replaces the whole property text. The entry must exist, as the result of first() is used
        // unchecked.
        container.update(container.first(named(type, name, id))->set("property", property));
    }

    TemporaryFolder folder;
    // Declared after `folder`, which its initializer needs.
    QString data = installSample(folder.path()).dataFolder;
};

TEST_F(Container, ItsKeysAndCaptionsComeFirstAndTheBuiltInOnesFillTheGaps)
{
    // A key once read is kept only while the container stays as it was.
    EXPECT_THAT(tableKey(data, "gspkp"), ElementsAre("kod"));
    changeEntry("Index", "gspkp", "gspkp", "key=kod+im");
    EXPECT_THAT(tableKey(data, "GSPKP"), ElementsAre("kod", "im"));
    // The same fields in the other order make a text of the same length, so the change cannot be
    // told by size.
    changeEntry("Index", "gspkp", "gspkp", "key=im+kod");
    changeEntry("Field", "gspkp", "im", "caption=Категория (своя)");
    // This property does not have the form of a caption entry, so the built-in caption is expected
    // for the field.
    changeEntry("Field", "gspkp", "kod", "\x01\x02 8Чужой формат");
    EXPECT_THAT(tableKey(data, "gspkp"), ElementsAre("im", "kod"));
    EXPECT_EQ(fieldCaptions(data, "gspkp")["im"], "Категория (своя)");
    EXPECT_EQ(fieldCaptions(data, "gspkp")["kod"], "Код");
    EXPECT_THAT(tableKey(data, "egrl"), ElementsAre("c_2", "dv"));
    EXPECT_THAT(tableKey(data, "unknown"), ElementsAre());

    // With an unreadable container the built-in key answers: kod alone, neither of the two keys
    // set above.
    writeFile(containerPath(data), "not a table");
    EXPECT_THAT(tableKey(data, "gspkp"), ElementsAre("kod"));
    EXPECT_EQ(tableCaption(data, "gspervmo"), "Ведомственный перечень услуг и работ: Образование и наука");
}

/// Gives a file the time it would have after a day in the base, long enough ago that a look proves it unchanged.
void settle(const QString& path)
{
    // Modification times count in nanoseconds, so this is 60 seconds.
    constexpr qint64 minute = 60'000'000'000;
    File(path, File::Mode::Write).setModified(stampOf(path).modified - minute);
}

TEST_F(Container, KeptCaptionsGiveWayToAColleaguesChange)
{
    const QString container = containerPath(data);
    const QString newCaption = "caption=Наименование (своё)";
    struct Case {
        const char* change;
        bool settled; ///< whether the container's time lies back far enough before it is read
        std::function<void()> make;
    };
    const std::vector<Case> cases{
        {"written in place", true, [&] { changeEntry("Field", "gspkp", "im", newCaption); }},
        {"written in place within the clock's tick", false,
         [&] {
             const FileStamp before = stampOf(container);
             changeEntry("Field", "gspkp", "im", newCaption);
             // Puts the old time back, so that the stamp gives no hint of the change. What remains
             // is that the time was too recent when the captions were read to prove anything.
             File(container, File::Mode::Write).setModified(before.modified);
             ASSERT_EQ(stampOf(container), before);
         }},
        {"swapped in by a colleague who was cut off before the swap was done", true,
         [&] {
             const QString aside = folder.path("aside/gz_data.dbc");
             makeFolder(folderOf(aside));
             copyTableFiles(container, aside);
             changeEntryIn(aside, "Field", "gspkp", "im", newCaption);
             // The memos go first: the table's rename decides the swap, and its next opener finishes it.
             renamePath(withExtension(aside, ".dct"), withExtension(container, ".kfpt"));
             // The swap stops here on purpose: the new table waits under .knew beside the old
             // container, and the next reading has to find the new caption.
             renamePath(aside, withExtension(container, ".knew"));
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.change);
        // The cases share one base, so each starts by restoring the old caption. This also renews
        // the file's time, which is why settle() comes after it.
        changeEntry("Field", "gspkp", "im", "caption=Наименование");
        if (each.settled)
            settle(container);
        // This reading fills what is kept; without it, the reading after the change would be the
        // first and prove nothing.
        ASSERT_EQ(fieldCaptions(data, "gspkp")["im"], "Наименование");
        each.make();
        EXPECT_EQ(fieldCaptions(data, "GSPKP")["im"], "Наименование (своё)");
        EXPECT_EQ(fieldCaptions(data, "gspkp")["kod"], "Код");
    }
}

TEST_F(Container, KeptCatalogueShowsAColleaguesSetting)
{
    const auto hidden = [&] {
        QStringList names;
        for (const CatalogueField& field : catalogueFields(data, "gsporg")) {
            if (field.disp_iskl)
                names << field.oname;
        }
        return names;
    };
    // An old enough time lets the first reading be kept, so that the second has a kept catalogue
    // to give up.
    settle(data + "imft.dbf");
    ASSERT_THAT(hidden(), ElementsAre());
    Table imft = Table::open(data + "imft.dbf", Access::Shared, {"tname", "oname"});
    imft.update(imft.find({"gsporg", "kpp"})->set("disp_iskl", true));
    EXPECT_THAT(hidden(), ElementsAre("kpp"));
}

TEST_F(Container, RebuiltCataloguesKeepTheUsersSettings)
{
    {
        Table imft = Table::open(data + "imft.dbf", Access::Shared, {"tname", "oname"});
        // Two of these values are the user's and must survive, disp_iskl and im_print. The text in
        // `im` must give way to the container's caption.
        imft.update(imft.find({"gsporg", "kpp"})->set("disp_iskl", true).set("im_print", "К.П.П.").set("im", "старое"));
        // A row of the same field at its defaults, as a package's catalogue brings it, does not undo them.
        imft.append(imft.blankRow().set("tname", "gsporg").set("oname", "kpp"));
    }
    changeEntry("Field", "gsporg", "kpp", "caption=#КПП (9 знаков)");
    prnaim(data, "государственн");

    const QStringList rows = readWithDbfread(data + "imft.dbf", {"tname", "oname", "im", "im_print"});
    // The two kpp rows have become one. The stored caption keeps its leading #, which caption()
    // leaves out below.
    EXPECT_THAT(rows.filter("|kpp|"), ElementsAre("gsporg|kpp|#КПП (9 знаков)|К.П.П."));
    QList<CatalogueField> hidden = catalogueFields(data, "GSPORG");
    hidden.removeIf([](const CatalogueField& field) { return !field.disp_iskl; });
    // Stops the test here if the count is wrong, since the next line takes the first element.
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden[0].caption(), "КПП (9 знаков)");
    EXPECT_EQ(catalogueTables(data)["gspkuk"], "Схемы с показателями качества государственных услуг.");
    EXPECT_EQ(catalogueTables(data)["gspved"], "Органы исполнительной власти (ГРБС)");
}

TEST(StarterSet, FormulasLinksAndTotalsLeadToCellsThatExist)
{
    // Filled for all schemes before any is checked, because a link may lead to a scheme later in
    // the list.
    QHash<QString, std::vector<Row>> templates;
    for (const tools::StarterScheme& starter : tools::starterSchemes())
        templates[starter.scheme.text("kod")] = starter.rows;

    for (const tools::StarterScheme& starter : tools::starterSchemes()) {
        const Scheme scheme(starter.scheme);
        SCOPED_TRACE(scheme.kod().toStdString());
        const auto computed =
            std::ranges::count_if(scheme.columns(), &ColumnFormula::isComputed, &SchemeColumn::formula);
        EXPECT_EQ(scheme.computedColumns().size(), computed);
        for (const SchemeColumn& column : scheme.computedColumns())
            EXPECT_NO_THROW(column.formula.check(workingTableLayout(scheme)));
        for (const Row& row : starter.rows) {
            // These fields name a total row by its number from 1, with either sign; 0 means none.
            // A value of -3 leads to rows.at(2), and at() throws if there is no such row, which
            // fails the test.
            for (const char* field : {"it1", "it2", "it3", "itd1"})
                EXPECT_TRUE(!row.integer(field)
                            || starter.rows.at(std::abs(row.integer(field)) - 1).logical("calc_mark"));
            for (const SchemeColumn& column : scheme.columns().mid(1)) {
                const CellLink link = CellLink::parse(row.text(linkField(column.number)));
                EXPECT_NE(link.kind, CellLink::Kind::Incomplete);
                // Link rows count from 1 too. An unknown source yields an empty template here, so
                // at() throws instead of letting the link pass.
                EXPECT_TRUE(link.kind != CellLink::Kind::Table
                            || templates[link.source].at(link.row - 1).has(numberField(link.column)));
            }
        }
    }
}

TEST(StarterSet, EveryTableThatTheSampleListsHasAnOutlineNodeASchemeAndATemplate)
{
    ScriptedDesktop desktop;
    const SampleBase sample(desktop);
    const Session& session = sample.session;
    const Table gspfgz = session.open("gspfgz");
    int checked = 0;
    for (const QString name : {"gspved", "gsporg", "gspgu"}) {
        for (const Row& row : session.open(name).rows()) {
            // gspved lists the departments themselves, so its own code is the scope; the other two
            // registers refer to theirs through kod_ved.
            const SchemeScope scope{row.text(name == "gspved" ? "kod" : "kod_ved"), {}, {}};
            for (const QString& field : row.layout().names().filter(QRegularExpression("^kod_ku"))) {
                const CodeList list(row.text(field));
                for (const QString& code : list.codes()) {
                    const ResolvedScheme found = resolveScheme(session, code, scope);
                    ASSERT_EQ(found.origin, ResolvedScheme::Origin::Department) << code.toStdString();
                    EXPECT_TRUE(fileExists(templatePath(session.folders.puth, found.scheme.row())));
                    // mid(4) drops "kod_", so the field kod_kuk leads to the table gspkuk, which
                    // an outline node must name.
                    EXPECT_TRUE(
                        gspfgz.first([&](const Row& node) { return node.text("imtab") == "gsp" + field.mid(4); }));
                    ++checked;
                }
            }
        }
    }
    // Empty lists would let the loops pass without checking anything; the count rules that out.
    EXPECT_GT(checked, 50);
}

} // namespace kelmgz::test
