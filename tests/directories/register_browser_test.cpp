/*
 * Opens registers in a running test program and checks what appears on screen, what is written to
 * the tables and which messages are shown. A browse call takes a step that runs while the view is
 * open, so values needed afterwards are carried out by reference. Steps for further views and
 * answers to questions are queued before the action that calls for them. The access code in
 * session.workplace.grparol decides whether the same actions may write.
 */
#include "browser_fixture.h"

#include "base/schema.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QSpinBox>

namespace kelmgz::test {

namespace {

using namespace directories;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class RegisterBrowser : public BrowserTest {
protected:
    QStringList fieldsOf(const QString& name, const BrowseRequest& request = {})
    {
        QStringList fields;
        browse(
            name, [&](formgrid& grid) { fields = shownFields(grid); }, request);
        return fields;
    }

    // "209 77 902 Музей" is account 209 with inn 77 in department 902. A department string is
    // three characters of rk followed by iskl, so "901-" becomes rk 901 with iskl "-".
    void layOutBudgetBase()
    {
        session.settings.vvvbot = storedPath(makeFolder(folder.path("budget")));
        Fields fields;
        for (const char* name : {"lich", "inn", "kpp", "rk", "org", "korg", "imp", "im", "iskl"})
            fields << Field::character(name, 20);
        Table accounts = Table::create(folder.path("budget/BSPL.DBF"), fields);
        for (const QString account :
             {"209 77 902 Музей", "201 77 902 Музей", "011 55 901 Комитет", "305 66 901 Школа"}) {
            const QStringList parts = account.split(' ');
            appendRow(accounts, {{"lich", parts[0]}, {"inn", parts[1]}, {"rk", parts[2]}, {"korg", parts[3]}});
        }
        Table departments = Table::create(folder.path("budget/bsprk.dbf"), fields);
        for (const QString department : {"903", "902", "901-"})
            appendRow(departments, {{"rk", department.left(3)}, {"iskl", department.mid(3)}, {"im", "Управление"}});
    }
};

} // namespace

TEST_F(RegisterBrowser, RefusesAMissingTableOrKeyField)
{
    // A missing table ends quietly with no row, while a key that names an absent field gives a
    // message. Neither may leave a lock behind.
    EXPECT_FALSE(gzmprbrw(session, workspace, {"gspnone", "kod"}).row);
    EXPECT_THAT(desktop.takeMessages(), IsEmpty());
    gzmprbrw(session, workspace, {"gspved", "kod+lost"});
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Выполните корректировку\nструктуры базы данных."));
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);
}

TEST_F(RegisterBrowser, ShowsTheColumnsOfEachRegister)
{
    EXPECT_EQ(fieldsOf("gspgu").size(), 13);
    EXPECT_EQ(fieldsOf("gsperbk").size(), 38);
    EXPECT_EQ(fieldsOf("gspervmk").size(), 57);
    EXPECT_THAT(fieldsOf("gspfgz"), Contains("iskl_print"));
    EXPECT_THAT(fieldsOf("gsporg"), Not(Contains("brw_kp")));

    addScheme({{"kod", "K1"}, {"c_4", "Четвертая"}}, {}, "gspbas");
    EXPECT_EQ(fieldsOf("gspbas").mid(0, 12).join(' '), "kod im kod_org c_1 f_1 c_2 f_2 c_3 f_3 c_4 f_4 p_formul");

    // The signature columns depend on the request as well as the table: the same purpose without
    // this title leaves fio1 out.
    const BrowseRequest signatures{.title = "Подписи под документами.", .purpose = BrowsePurpose::EditInPlace};
    EXPECT_EQ(fieldsOf("ustprint", signatures).join(' '),
              "kod_org dolg1 fio1 dolg2 fio2 dolg3 fio3 dolg4 fio4 dolg5 fio5");
    EXPECT_THAT(fieldsOf("ustprint", {.purpose = BrowsePurpose::EditInPlace}), Not(Contains("fio1")));
}

TEST_F(RegisterBrowser, PutsRegistersRightOnOpeningAndClosing)
{
    session.settings.vvvbud = 1;
    add("gspfgz",
        {{"ur1", "1"}, {"ur2", "3"}, {"im", "Муниципальное и МУНИЦИПАЛЬНОГО"}, {"imsxem", "K1"}, {"imcol", "im"}});
    add("gspved", {{"kod", "A"}});
    add("gspgu", {{"kod", "S1"}});
    add("gspkp", {{"kod", "1"}, {"im", "Дети"}});
    add("gsporg", {{"kod", "1"}, {"korg", "Школа"}});
    for (const char* name : {"order.doc", "plan.xlsx"})
        folder.write(QString("data/НПА/") + name, "text");
    Table copy = Table::create(session.folders.puadm + "GSPIFv.dbf", {Field::character("kod", 2)});
    appendRow(copy, {{"kod", "07"}});
    const QStringList names{"gspfgz", "gspgu", "gspkp", "gsporg", "gspnpa", "gspif"};
    const auto openAll = [&] {
        for (const QString& name : names)
            fieldsOf(name);
        return rows("gspfgz", {"im", "imtab", "imcol"}) + rows("gspgu", {"kod_ved", "kod_gz"})
               + rows("gspkp", {"opi_mem"}) + rows("gsporg", {"org_mem"}) + rows("gspnpa", {"kod", "im"})
               + rows("gspif", {"kod"});
    };

    // The read-only pass comes first because the second one changes the tables. Here gspnpa and
    // gspif are still empty, so four untouched rows are all there is.
    session.workplace.grparol = "MIRHALR";
    EXPECT_THAT(openAll(), ElementsAre("Муниципальное и МУНИЦИПАЛЬНОГО||im", "|", "", ""));
    session.workplace.grparol = "MIRHAL";
    // With the right to write, gspfgz gets new wording and a table name and loses imcol, gspgu
    // takes the code of the one gspved row, and the memo fields are filled. The files become
    // numbered acts, order.doc losing its extension and plan.xlsx keeping it, and gspif is filled
    // from GSPIFv.dbf.
    EXPECT_THAT(openAll(), ElementsAre("Государственное и ГОСУДАРСТВЕННОГО|gspku13|", "A|1", "Дети", "Школа",
                                       "001|order", "002|plan.xlsx", "07"));
    EXPECT_THAT(desktop.takeMessages(), IsEmpty());
}

TEST_F(RegisterBrowser, FillsEmptyRegistersFromTheBudgetBase)
{
    layOutBudgetBase();
    const auto fill = [&](const QString& name, const QList<Answer>& answers, const QString& keys) {
        for (const Answer answer : answers)
            desktop.answer("?", answer);
        inNextView([&](formgrid& candidates) { press(candidates, keys); });
        fieldsOf(name);
        return rows(name, {"kod"}).join(' ');
    };
    // Esc takes nothing, so the register stays empty and the next opening offers the candidates
    // again. Then 902 alone arrives: 903 has no account and 901 has its iskl mark.
    EXPECT_EQ(fill("gspved", {Answer::Yes}, "Esc"), "");
    EXPECT_EQ(fill("gspved", {Answer::Yes}, "Ctrl+W"), "902");
    EXPECT_EQ(fill("gsporg", {Answer::Yes, Answer::No}, "Ctrl+W"), "305 201");
    // Filling is offered for an empty register, hence the zap. Answering Yes to the second
    // question gives inn codes instead of lich ones, and 77, which two accounts share, arrives
    // once.
    Table::open(session.tablePath("gsporg"), Access::Exclusive).zap();
    EXPECT_EQ(fill("gsporg", {Answer::Yes, Answer::Yes}, "Ctrl+T, Ctrl+W"), "66 77");
}

TEST_F(RegisterBrowser, TheReadOnlyCodeChangesNothingByAnyRoute)
{
    addScheme({{"kod", "*"}, {"c_4", "Четвертая"}}, {}, "gspbas");
    add("ustprint", {{"shablon", "a.xlt"}});
    // Comparing raw bytes also catches a write that would leave the visible values the same.
    const auto files = [&] { return readFile(session.tablePath("gspbas")) + readFile(session.tablePath("ustprint")); };
    const QByteArray before = files();
    session.workplace.grparol = "MIRHALR";

    press(mainWindow, "Ctrl+Q");
    browse("gspbas", [&](formgrid& grid) {
        clickCell(grid, 0, "umol");
        clickCell(grid, 0, "im", Qt::RightButton);
        press(grid, "Ctrl+E, X, Return, Ctrl+N, Ctrl+T");
        for (const char* member : {"Bceditbutton1", "BCVOSVRATBUTTON1", "Spkol", "Bcbuildbutton1"})
            EXPECT_FALSE(isAvailable(mainWindow, member)) << member;
    });
    browse("ustprint", [](formgrid& grid) { clickCell(grid, 0, "gorizont"); }, {.purpose = BrowsePurpose::EditInPlace});
    EXPECT_EQ(files(), before);
    EXPECT_THAT(desktop.takeMessages(), IsEmpty());
}

TEST_F(RegisterBrowser, AWorkingFormGetsTheRowThatWasChosen)
{
    for (const char* code : {"3", "1", "2"})
        add("gspkp", {{"kod", code}});
    // Rows are shown by kod although they are added as 3, 1, 2. The view starts on 1 and tab_usl
    // hides 2, so one Down lands on 3.
    const BrowseRequest request{.purpose = BrowsePurpose::Choose,
                                .tab_usl = [](const Row& row) { return row.text("kod") != "2"; },
                                .startOn = [](const Row& row) { return row.text("kod") == "1"; }};
    const auto saveNext = [&](formgrid& grid) {
        press(grid, "Down");
        click(mainWindow, "Bcsavebutton1");
    };
    const BrowseResult result = browse("gspkp", saveNext, request);
    EXPECT_TRUE(result.chosen);
    EXPECT_EQ(result.row->text("kod"), "3");
    EXPECT_FALSE(browse(
                     "gspkp", [](formgrid& grid) { press(grid, "Esc"); }, request)
                     .chosen);
}

TEST_F(RegisterBrowser, TheColumnCountIsSetForAllSchemesUnlessTheyAreFiltered)
{
    addScheme({{"kod", "K1"}, {"c_4", "Четвертая"}});
    addScheme({{"kod", "K2"}});
    browse("gspku", [&](formgrid& grid) {
        auto& count = find<QSpinBox>(mainWindow, "Spkol");
        EXPECT_EQ(count.minimum(), 4);
        // The filter passes both rows, yet its presence alone is enough to refuse 6. Alt+F3 lifts
        // it, and 7 is then written to both schemes.
        grid.model().setFilter([](const Row&) { return true; });
        count.setValue(6);
        settle();
        press(grid, "Alt+F3");
        count.setValue(7);
        settle();
    });
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Отмените фильтр.", HasText("Количество колонок изменится")));
    EXPECT_THAT(rows("gspku", {"c_kol"}), ElementsAre("7", "7"));
}

TEST_F(RegisterBrowser, TransfersLiveSchemesWithTheirTemplatesUnderTheReviewedScope)
{
    session.workplace.grarm = "Kelm";
    addScheme({{"kod", "K1"}, {"kod_ved", "A"}}, "первая");
    addScheme({{"kod", "K2"}, {"kod_ved", "A"}, {"kod_org", "5"}}, "вторая");
    addScheme({{"kod", "K3"}, {"kod_ved", "A"}, {"kod_org", "5"}}, "удаленная");
    table("gspku").markDeleted(3);
    const QString target = session.folders.puth + "out/vers2027/";

    browse("gspku", [&](formgrid& grid) {
        // The first click on Checkdbf starts marking; the second ends it, opens the review and
        // needs a folder. The department to type and the folder are therefore queued before that
        // second click.
        const auto transfer = [&](const QList<int>& clicked, const QString& department) {
            click(mainWindow, "Checkdbf");
            for (const int row : clicked)
                clickCell(grid, row, "im");
            inNextView([=](formgrid& review) { typeInCell(review, 0, "kod_ved", department); });
            desktop.choose(makeFolder(session.folders.puth + "out"));
            click(mainWindow, "Checkdbf");
            return desktop.takeMessages().last();
        };
        // The department becomes part of a path, so .. is refused before the target folder is
        // made.
        EXPECT_THAT(transfer({1}, ".."), HasText(".."));
        EXPECT_FALSE(folderExists(target));
        // Row 0 is clicked twice and so unmarked, and row 2 is deleted, which leaves K2 alone. Its
        // template goes to a folder made of kod_ved and kod_org, B/5.
        EXPECT_EQ(transfer({0, 1, 0, 2}, "B"), "В папке " + target + "\nсохранена 1 схема");
        EXPECT_THAT(templateRows("out/vers2027/B/5/tab_K2"), ElementsAre("вторая"));
        // With nothing marked, a question offers all schemes, and Yes sends the two live ones. The
        // review changes its first row alone, so K1 leaves as C and K2 as A, while the register
        // keeps its own departments.
        desktop.answer("выгрузку всех схем", Answer::Yes);
        EXPECT_THAT(transfer({}, "C"), HasText("сохранены 2 схемы"));
    });
    EXPECT_THAT(readWithDbfread(target + "GSPKUv.dbf", {"kod", "kod_ved"}), ElementsAre("K1|C", "K2|A"));
    EXPECT_THAT(rows("gspku", {"kod_ved"}), ElementsAre("A", "A", "*A"));
}

TEST_F(RegisterBrowser, CtrlQOpensTheStructureOnlyWithTheRightToChangeIt)
{
    add("gsptip", {{"kod", "1"}, {"im", "Бюджетное"}});
    press(mainWindow, "Ctrl+Q");
    fieldsOf("gsptip");

    session.workplace.grparol = "MIRHALS";
    press(mainWindow, "Ctrl+Q");
    // Steps run in the order the views open: first the structure, where the first field is set to
    // width 5, then the raw table, where a four-character code is typed. The old im must survive
    // the change.
    inNextView([&](formgrid& structure) {
        typeInCell(structure, 0, "width", "5");
        desktop.answer("Изменить структуру таблицы gsptip?", Answer::Yes);
        press(structure, "Ctrl+W");
    });
    inNextView([](formgrid& raw) { typeInCell(raw, 0, "kod", "1234"); });
    fieldsOf("gsptip");
    EXPECT_THAT(rows("gsptip", {"kod", "im"}), ElementsAre("1234|Бюджетное"));
}

} // namespace kelmgz::test
