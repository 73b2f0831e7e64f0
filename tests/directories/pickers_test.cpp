/*
 * Tests choosing codes from other registers and the windows opened from a cell. The first tests
 * call codeSourceOf for a made-up cell and writeChoice for the chosen row, without any window.
 * Later ones go through the browser: pickNext or inNextView prepares the nested window, then a
 * double click, F1 or a button opens it. The last tests cover the row template behind a scheme,
 * from renumbering saved rows to a file locked elsewhere. Scope, meaning department, group and
 * institution, decides which rows are offered and what is filled in with them.
 */
#include "browser_fixture.h"

#include "base/schemes/table_layout.h"
#include "directories/pickers/code_source.h"
#include "directories/templates/template_columns.h"
#include "support/program/made_scheme.h"

namespace kelmgz::test {

namespace {

using namespace directories;
using testing::Contains;
using testing::ElementsAre;

class Pickers : public BrowserTest {
protected:
    Pickers()
    {
        add("gspved", {{"kod", "A"}});
        add("gspved", {{"kod", "B"}});
        add("gspgru", {{"kod", "G"}, {"kod_ved", "A"}});
        add("gspgru", {{"kod", "H"}, {"kod_ved", "B"}});
        add("gsporg", {{"kod", "100"}, {"korg", "Школа"}, {"kod_ved", "A"}, {"kod_gru", "G"}});
        add("gspgu", {{"kod", "S1"}, {"kod_ved", "A"}, {"kod_gz", "1"}});
        add("gspgu", {{"kod", "S2"}, {"kod_ved", "B"}, {"kod_gz", "1"}});
        add("gspgu", {{"kod", "S3"}, {"kod_ved", "A"}, {"kod_gru", "X"}, {"kod_gz", "1"}});
        add("gspnpa", {{"kod", "001"}});
        // The first character is the upper level and the rest the lower one, so "11" is item 1
        // under 1, while "0", "1" and "2" stand at the top.
        for (const QString code : {"0", "1", "11", "2"})
            add("gspfgz", {{"ur1", code.left(1)}, {"ur2", code.mid(1)}});
        addScheme({{"kod", "K1"}, {"kod_ved", "A"}});
        addScheme({{"kod", "K2"}, {"kod_ved", "B"}});
        addScheme({{"kod", "K3"}, {"kod_ved", "A"}, {"kod_gru", "X"}});
    }

    // Builds a cell of a row that is not stored, so a case can state its scope without adding
    // records to the register.
    PickedCell cell(const QString& name, const QString& field, const FieldValues& values = {}) const
    {
        Row row = table(name).blankRow();
        for (const auto& [filled, value] : values)
            row.set(filled, value);
        return {name, row, field};
    }
};

} // namespace

TEST_F(Pickers, EachColumnOffersTheRowsOfItsRegisterWithinScope)
{
    const FieldValues inGroup{{"kod_ved", "A"}, {"kod_gru", "G"}};
    // A row is offered when it fits the scope of the cell. For group G of A, kod_kuo gives K1, as
    // K3 belongs to group X and K2 to B; with no group, kod_gu gives S1 and S3. Scheme choice for
    // an institution is not narrowed, and kod_gz leaves out 0 and the lower-level 11.
    const std::pair<PickedCell, QString> cases[] = {
        {cell("gspved", "kod_kus", {{"kod", "A"}}), "K1 K3"},
        {cell("gspgu", "kod_kuo", inGroup), "K1"},
        {cell("gsporg", "kod_kud", inGroup), "K1 K2 K3"},
        {cell("gspfgz", "imsxem"), "K1 K2 K3"},
        {cell("gspgu", "kod_gz"), "1 2"},
        {cell("gspgu", "kup_npa"), "001"},
        {cell("gsporg", "kod_gru", inGroup), "G"},
        {cell("gsporg", "kod_gu", inGroup), "S1"},
        {cell("gsporg", "kod_gu", {{"kod_ved", "A"}}), "S1 S3"},
        {cell("gspfgz", "imcol", {{"imtab", "GSPTIP"}}), "kod im klient"},
        {cell("gspgu", "koddop"), ""},
        {cell("gspgu", "kod"), "none"},
        {cell("gspku", "kod_tab"), "none"},
        {cell("gspnpa", "comm_npa"), "none"},
    };
    for (const auto& [picked, expected] : cases) {
        const std::optional<CodeSource> source = codeSourceOf(session, picked);
        // "none" marks a column without a source, as distinct from an empty text, which means a
        // source that offers no rows.
        QStringList codes = source ? QStringList() : QStringList{"none"};
        for (const Row& row : source ? source->table.rows(source->offered) : std::vector<Row>())
            codes << row.text(source->keyField).toLower();
        EXPECT_EQ(codes.join(' ').toLower(), expected.toLower()) << picked.field.toStdString();
    }
    // The register behind koddop offers nothing yet, but its table can be opened with the expected
    // columns.
    EXPECT_THAT(table("gspkoddop").layout().names(), ElementsAre("kod", "im", "pri", "klient"));
}

TEST_F(Pickers, AChoiceReplacesACodeAndExtendsAList)
{
    // 253 characters long: adding ",K1" would make 256, which does not fit, so an error is raised
    // and the list stays as it was.
    const QString full = QString("X,").repeated(126) + "Y";
    // Field, value before and value after. An empty cell and "*" are replaced, K10 does not count
    // as K1, and a code already listed is not added twice.
    const std::tuple<QString, QString, QString> cases[] = {
        {"kod_ved", "B", "A"},        {"kod_kuo", "", "K1"},         {"kod_kuo", "*", "K1"},
        {"kod_kuo", "K10", "K10,K1"}, {"kod_kuo", "K1,K2", "K1,K2"}, {"kod_kuo", full, full},
    };
    for (const auto& [field, before, after] : cases) {
        const PickedCell picked = cell("gspgu", field, {{field, before}});
        const CodeSource source = *codeSourceOf(session, picked);
        Row row = picked.row;
        // Record 1 is department A for kod_ved and scheme K1 for kod_kuo.
        const QString error = errorOf([&] { writeChoice(picked, source, source.table.read(1), row); });
        EXPECT_EQ(row.text(field), after);
        EXPECT_EQ(error.contains("не помещается"), before == full);
    }
}

TEST_F(Pickers, AnActTakesTheScopeOfItsInstitutionOrGroupEvenWhenEmpty)
{
    add("gsporg", {{"kod", "300"}, {"korg", "Без ведомства"}});
    add("gspgru", {{"kod", "Z"}});
    // Starts from a scope that differs from the choices, so a field left over from before can be
    // told from one that was overwritten.
    const FieldValues bound{{"kod_ved", "B"}, {"kod_gru", "H"}, {"kod_org", "100"}};
    const struct {
        const char* field;
        const char* chosen;
        const char* expected; ///< kod_org|kod_gru|kod_ved
    } cases[] = {
        {"kod_org", "300", "300||"},
        {"kod_gru", "Z", "100|Z|"},
        {"kod_gru", "G", "100|G|A"},
    };
    for (const auto& [field, chosen, expected] : cases) {
        const PickedCell picked = cell("gspnpa", field, bound);
        const CodeSource source = *codeSourceOf(session, picked);
        const auto choice = source.table.first([&](const Row& row) { return row.text("kod").trimmed() == chosen; });
        ASSERT_TRUE(choice) << chosen;
        Row row = picked.row;
        writeChoice(picked, source, *choice, row);
        EXPECT_EQ(row.text("kod_org").trimmed() + '|' + row.text("kod_gru").trimmed() + '|'
                      + row.text("kod_ved").trimmed(),
                  expected)
            << field << ' ' << chosen;
    }
}

TEST_F(Pickers, AnActTakesTheScopeOfItsInstitutionOnlyInEditMode)
{
    browse("gspnpa", [&](formgrid& grid) {
        // Outside edit mode the double click opens no picker, so no steps are queued for one.
        doubleClickCell(grid, 0, "kod_org");
        press(grid, "Ctrl+E");
        // Leaving the picker with Esc must not touch the cell.
        inNextView([](formgrid& picker) { press(picker, "Esc"); });
        press(grid, "F1");
        EXPECT_EQ(lookOf(grid, 0, "kod_org").text, "");
        // The choice also fills the department and group of institution 100, which is why A is
        // current in the next picker.
        pickNext("100");
        click(mainWindow, "Bcctrlwbutton1");

        inNextView([](formgrid& picker) {
            EXPECT_EQ(picker.parentWidget()->windowTitle(), "Код ведомства Выбор кода. Отказаться от выбора Esc.");
            EXPECT_EQ(picker.currentRow()->text("kod"), "A");
        });
        doubleClickCell(grid, 0, "kod_ved");
        press(grid, "Ctrl+E");
    });
    EXPECT_THAT(rows("gspnpa", {"kod_ved", "kod_gru", "kod_org"}), ElementsAre("A|G|100"));
}

TEST_F(Pickers, MarkedBaseSchemesAreCopiedTogetherExceptThoseTheDepartmentHas)
{
    // These three carry the mark umol; K6 is added without it. Choosing one marked scheme brings
    // the other marked ones along.
    for (const char* code : {"K5", "K1", "K4"})
        addScheme({{"kod", code}, {"im", "Базовая"}, {"umol", true}}, {}, "gspbas");
    addScheme({{"kod", "K6"}}, {}, "gspbas");
    browse("gspku", [&](formgrid& grid) {
        inNextView([&](formgrid& adding) {
            // First attempt without a department: nothing can be added, and the message names K4,
            // which came along with the chosen K5.
            pickNext("K5");
            doubleClickCell(adding, 0, "im");
            press(adding, "Ctrl+W");
            EXPECT_THAT(desktop.takeMessages(), ElementsAre("Выберите ведомство или ведомство и группу.",
                                                            "Схема K4 не будет добавлена.\nНе указано ведомство.\n"));
            // With department A filled in, the same choice succeeds.
            pickNext("A");
            doubleClickCell(adding, 0, "kod_ved");
            pickNext("K5");
            doubleClickCell(adding, 0, "im");
            press(adding, "Ctrl+W");
        });
        press(grid, "Ctrl+E, Ctrl+N, Ctrl+E");
    });
    // The first three rows come from the fixture. K1 is missing from the new ones because A
    // already has it, K6 because it is not marked, and the copies do not inherit the mark.
    EXPECT_THAT(rows("gspku", {"kod", "kod_ved", "im", "t_3", "umol"}).mid(3),
                ElementsAre("K4|A|Базовая|N,16.2,|Нет", "K5|A|Базовая|N,16.2,|Нет"));
}

TEST_F(Pickers, ADepartmentalListTakesServicesInstitutionsAndUnits)
{
    add("gsperbz", {{"kod", "22001"}, {"c_5", "Уход"}, {"c_18_mem", "Число граждан"}, {"c_22_mem", "Закон"}});
    add("gspedizm", {{"kod", "792"}, {"im", "Человек"}});
    add("gspervmz", {{"kod", "11"}, {"c_5", "Первая строка"}});
    add("gspervmz", {{"kod", "22"}, {"koded_18", "642"}, {"imed_18", "Единица"}});
    browse("gspervmz", [&](formgrid& grid) {
        // The right click starts edit mode on the second row, so the first one should come through
        // unchanged.
        clickCell(grid, 1, "kod", Qt::RightButton);
        // The picker is prepared before the double click that opens it. A service brings its code
        // and texts, an institution its name, and a unit is appended to the one already there,
        // with code and name kept in step: 642,792 beside Единица,Человек.
        for (const auto& [field, code] : {std::pair{"c_5", "22001"}, {"kod_org", "100"}, {"koded_18", "792"}}) {
            pickNext(code);
            doubleClickCell(grid, 1, field);
        }
        typeInCell(grid, 1, "npa", "Свой акт");
        // The service is chosen again after npa was typed by hand, and the typed text must win
        // over the one from the service list.
        pickNext("22001");
        press(grid, "F1, Ctrl+E");
    });
    EXPECT_THAT(
        rows("gspervmz", {"kod", "c_5", "c_18_mem", "npa", "im_org", "koded_18", "imed_18"}),
        ElementsAre("11|Первая строка|||||", "22001|Уход|Число граждан|Свой акт|Школа|642,792|Единица,Человек"));
}

TEST_F(Pickers, ScreenSettingsHideAColumnFromTheNextOpeningOn)
{
    browse("gsporg", [&](formgrid& grid) {
        EXPECT_THAT(shownFields(grid), Contains("kpp"));
        inNextView([](formgrid& settings) {
            const QStringList fields = columnTexts(settings, "oname");
            EXPECT_FALSE(fields.contains("kod_kud", Qt::CaseInsensitive));
            // Field names are lowered together before the search, as indexOf on a list compares
            // letter case; the position found is the row of that column in the settings.
            clickCell(settings, static_cast<int>(fields.join(',').toLower().split(',').indexOf("kpp")), "disp_iskl");
            press(settings, "Ctrl+W");
        });
        click(mainWindow, "Bcustklbutton1");
    });
    // The setting is read when the register opens, so a second browse is needed to see it.
    browse("gsporg", [](formgrid& grid) { EXPECT_THAT(shownFields(grid), testing::Not(Contains("kpp"))); });
}

TEST_F(Pickers, AReshapedTemplateOffersToRenumberTheSavedRowsOfItsInstitutions)
{
    addScheme({{"kod", "A0"}, {"kod_ved", "A"}}, "Итого");
    add("gsporg", {{"kod", "200"}, {"kod_ved", "A"}});
    // Institution 200 gets an A0 of its own without a template, so its saved rows do not follow
    // the department's template.
    addScheme({{"kod", "A0"}, {"kod_ved", "A"}, {"kod_org", "200"}});
    // Code 7 has no row in the template, which makes it the unknown one in the check that follows
    // the edit.
    for (const auto& [institution, code] : {std::pair{"100", 1}, {"100", 7}, {"200", 1}})
        add("gu_tab", {{"kod_org", institution}, {"kod_ku", "A0"}, {"i_1", code}, {"scst", code}});

    browse("gspku", [&](formgrid& grid) {
        // A0 sorts before the fixture's schemes, so grid rows 0 and 1 are the two A0. The second
        // has no template and only brings a message.
        doubleClickCell(grid, 1, "im");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("tab_A0.dbf не создана.")));
        EXPECT_EQ(desktop.status, "");

        // Three windows follow one double click: the template, the saved rows with unknown codes,
        // and the renumbered rows. Their steps are queued in that order.
        inNextView([&](formgrid& rows) {
            EXPECT_TRUE(lookOf(rows, 0, "n_3").style.bold);
            EXPECT_THAT(shownFields(rows).mid(0, 3), ElementsAre("i_1", "c_2", "n_3"));
            click(mainWindow, "Op");
            EXPECT_THAT(shownFields(rows).mid(0, 3), ElementsAre("i_1", "c_2", "t_2"));
            click(mainWindow, "Bcappebutton1");
            // The new row goes above the old one, so the total moves from number 1 to 2.
            typeInCell(rows, 0, "c_2", "Новая");
            click(mainWindow, "Bcexibutton1");
        });
        inNextView([](formgrid& unknown) { EXPECT_THAT(columnTexts(unknown, "scst"), ElementsAre("7")); });
        inNextView([](formgrid& renumbered) { press(renumbered, "Ctrl+W"); });
        doubleClickCell(grid, 0, "im");
    });
    // The number i_1 follows the position, while scst stays with the row: the total keeps 1 and
    // the new row gets 2. Saved rows are matched through scst, so the one with scst 1 is
    // renumbered to 2.
    EXPECT_THAT(templateRows("A/tab_A0", {"i_1", "c_2", "scst"}), ElementsAre("1|Новая|2", "2|Итого|1"));
    // Code 7 is left as it was, and so is the row of institution 200, which has its own scheme.
    EXPECT_THAT(rows("gu_tab", {"i_1"}), ElementsAre("2", "7", "1"));
    EXPECT_EQ(desktop.takeNotices().last(), "Выполнена замена          1 из          1");
}

TEST_F(Pickers, ATemplateLockedElsewhereOpensForReading)
{
    addScheme({{"kod", "A0"}, {"kod_ved", "A"}}, "строка");
    Table other = Table::open(session.folders.puth + "A/tab_A0.dbf");
    auto lock = other.tryLockFile();
    browse("gspku", [&](formgrid& grid) {
        inNextView([&](formgrid& rows) {
            // Releasing the lock while the window is open does not make it editable: it was opened
            // for reading and stays so.
            lock.reset();
            typeInCell(rows, 0, "c_2", "нельзя");
            press(rows, "Return, Ctrl+N");
        });
        doubleClickCell(grid, 0, "kod");
    });
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("с другой локальной станции")));
    EXPECT_THAT(templateRows("A/tab_A0"), ElementsAre("строка"));
}

TEST(TemplateColumns, TakeTheWidthsOfTheirKind)
{
    const Scheme scheme(schemeWith("A", {""}));
    QStringList widths;
    // The layout also holds columns not looked at here, so the list picks out a sample; their
    // order is left open by the comparison.
    for (const GridColumn& column : templateColumns(scheme, rowTemplateLayout(scheme), false)) {
        if (QStringList{"i_1", "c_2", "n_3", "t_3", "itz1", "itd1", "it1", "itdc"}.contains(column.field))
            widths << column.field + '=' + QString::number(column.characters);
    }
    EXPECT_THAT(widths, testing::UnorderedElementsAre("i_1=5", "c_2=20", "n_3=20", "t_3=10", "it1=10", "itd1=5",
                                                      "itz1=5", "itdc=10"));
}

} // namespace kelmgz::test
