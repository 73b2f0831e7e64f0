// A new finance body's road from the clean program folder to an approved assignment sent in a package, taken with the
// starter set only, as the checklist and its help lead it: no scheme is designed by hand.
#include "year_of_work.h"

#include "platform/files/file_system.h"
#include "support/program/exchange_form.h"
#include "support/program/made_scheme.h"
#include "support/spreadsheets.h"

namespace kelmgz::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// The starter scheme of the costs of real estate: a quantity and a price typed, their product computed, a total row.
const QString costs = "N_NI";
/// The starter scheme of the volume of a service, which the assignment prints.
const QString volume = "U_ONS";

/// Forms the department's scheme in the table schemes' view with the rows of its base template.
void formScheme(ProgramRun& program, formgrid& grid, const QString& code)
{
    clickCell(grid, static_cast<int>(columnTexts(grid, "kod").indexOf(code)), "im");
    ASSERT_EQ(grid.currentRow()->text("kod").trimmed(), code);
    program.desktop.answer("Записать данные базовой таблицы", Answer::Yes);
    program.held.next([](QWidget&) {}); // the rows as the base template has them
    click(program.window, "Bcbuildbutton1");
}

/// Gives the department the base schemes in the checklist's table schemes, by picking one of them into a new row, and
/// forms those named.
void takeBaseSchemes(ProgramRun& program, const QStringList& codes)
{
    program.held.next([&](QWidget& browser) {
        program.held.next([&](QWidget& adding) {
            formgrid& rows = gridOf(adding);
            typeInCell(rows, 0, "kod_ved", department);
            program.held.next([&](QWidget& picker) {
                formgrid& schemes = gridOf(picker);
                doubleClickCell(schemes, static_cast<int>(columnTexts(schemes, "kod").indexOf(codes.first())), "kod");
            });
            doubleClickCell(rows, 0, "im");
            click(program.window, "Bcsavebutton1");
        });
        formgrid& grid = gridOf(browser);
        press(grid, "Ctrl+E");
        // The copy gives the department every base scheme.
        for (const QString& code : codes)
            formScheme(program, grid, code);
    });
    click(find(program.window, "fgz_nv"), "gspku");
}

} // namespace

TEST_F(YearOfWork, FromTheCleanProgramFolderThroughTheStarterSetToASentAssignment)
{
    createTheBaseAtTheFirstStart();
    // The base schemes and the outline came with the base, before any window of theirs was opened.
    EXPECT_THAT(stored("gspbas", {"kod"}), Contains(costs));
    EXPECT_THAT(stored("gspfgz", {"ur1"}), Contains("1"));
    // The department, the service, and the institution that is given the service; the outline fills itself.
    enterTheRegistersFromTheChecklist();
    ProgramRun& program = run();

    // The templates of the base schemes came with the base, so that forming the department's scheme from one offers
    // its rows at once.
    takeBaseSchemes(program, {costs, volume});
    EXPECT_THAT(stored("gspku", {"kod", "kod_ved", "f_5"}), Contains(costs + '|' + department + "|3*4"));
    EXPECT_THAT(program.desktop.takeMessages(),
                ElementsAre(HasText("basa/tab_N_NI.dbf в схему?"), HasText("basa/tab_U_ONS.dbf в схему?")));
    EXPECT_THAT(cellsOf(program.session.open(department + "\\tab_" + costs), {"i_1", "c_2", "it1", "calc_mark"}),
                ElementsAre("1|Обслуживание систем охранной и пожарной сигнализации|4|Нет",
                            "2|Текущий ремонт зданий и помещений|4|Нет", "3|Содержание прилегающей территории|4|Нет",
                            "4|Итого|0|Да"));
    pickIntoList(program, "gspgu", "kod_ku", costs);
    pickIntoList(program, "gspgu", "kod_kuo", volume);
    EXPECT_THAT(stored("gspgu", {"kod", "kod_ku", "kod_kuo"}), ElementsAre(service + '|' + costs + '|' + volume));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());

    // The workbench: the table of the service, filled, calculated and saved.
    click(find(program.window, "fgz_nv"), "fgz");
    m_user = std::make_unique<WorkbenchUser>(program, WorkbenchUser::AlreadyOpen);
    user().choose(institution);
    user().open(service, costs);
    user().click("Op_edit");
    user().click("Bcappebutton1");
    for (const auto& [row, quantity, price] :
         {std::tuple{0, "2", "1500,50"}, std::tuple{1, "1", "20000"}, std::tuple{2, "12", "450.25"}}) {
        user().enter(row, "n_3", quantity);
        user().enter(row, "n_4", price);
    }
    user().click("Bcdo");
    // 2 * 1500.50 = 3001, 1 * 20000 = 20000, 12 * 450.25 = 5403; the total adds them up to 28404.
    EXPECT_THAT(user().column("n_5"), ElementsAre("3001", "20000", "5403", "28404"));
    user().click("Bcsavebutton1");
    EXPECT_THAT(program.desktop.takeNotices(), Contains("Запись выполнена"));
    const QString row = institution + '|' + service + '|' + costs + '|';
    EXPECT_THAT(stored("gu_tab", {"kod_org", "kod_gu", "kod_ku", "i_1", "n_5"}),
                ElementsAre(row + "1|3001.0", row + "2|20000.0", row + "3|5403.0", row + "4|28404.0"));

    // The volume of the service, as the print shows it.
    user().open(service, volume);
    user().click("Op_edit");
    user().click("Bcappebutton1");
    EXPECT_THAT(user().column("i_1"), ElementsAre("1", "2", "3", "4", "5"));
    user().enter(0, "c_2", "11787000301000101000");
    user().enter(0, "c_8", "Число обучающихся");
    // The number of pupils is a number, which the summaries can add up over institutions.
    user().enter(0, "n_11", "120");
    user().click("Bcsavebutton1");
    EXPECT_THAT(program.desktop.takeNotices(), Contains("Запись выполнена"));
    EXPECT_THAT(stored("gu_tab", {"kod_ku", "i_1", "n_11"}), Contains(volume + "|1|120.0"));

    // The print of the whole assignment of the institution.
    user().click("Bcclea");
    user().choose(institution);
    user().click("Bcprintbutton1");
    const QStringList documents = std::exchange(program.desktop.documents, {});
    ASSERT_EQ(documents.size(), 1);
    const QStringList assignment = readWithXlrd(documents.last());
    EXPECT_THAT(assignment, Contains("МУНИЦИПАЛЬНОЕ ЗАДАНИЕ"));
    EXPECT_THAT(assignment, Contains("Муниципальное бюджетное общеобразовательное учреждение «Школа № 1»"));
    EXPECT_THAT(assignment, Contains(HasText("Реализация программ начального общего образования")));
    EXPECT_THAT(assignment, Contains(HasText("3.2. Объем муниципальной услуги")));
    EXPECT_THAT(assignment, Contains(testing::AllOf(HasText("11787000301000101000"), HasText("Число обучающихся"),
                                                    HasText("120"))));
    // The outline leaves the calculation of costs out of the print, filled as it is; the workbench's help says so.
    EXPECT_THAT(assignment, testing::Not(Contains(HasText("Текущий ремонт зданий и помещений"))));
    // Laid out by a spreadsheet program, no word or code of the printed tables is broken at a line's end.
    EXPECT_THAT(brokenWords(documents.last()), IsEmpty());

    // The approval stores the assignment in the department's folder.
    user().open(service, {});
    user().prepareApproval("7", QDate::currentDate());
    program.desktop.answer("Документ № 7", Answer::Yes);
    user().click("bcsave");
    EXPECT_THAT(program.desktop.takeMessages(), ElementsAre(HasText("Документ № 7")));
    EXPECT_THAT(stored("gz_gu", {"kod_org", "kod_gu", "npu"}), ElementsAre(institution + '|' + service + "|7"));
    EXPECT_THAT(stored("gu_tab", {"npu"}), testing::Each("7"));
    program.desktop.documents.clear();

    // The approved assignment goes to the institution in a package.
    user().window().parentWidget()->close();
    settle();
    m_user.reset();
    TemporaryFolder post;
    {
        ExchangeForm form(program);
        form.send(post.path(), {"Check_12", "Check_10", "Check_4"});
    }
    EXPECT_THAT(program.desktop.takeMessages(), Contains(HasText("01234567.zip")));
    EXPECT_THAT(stored("gu_tab", {"peredan"}), testing::Each(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(fileExists(post.path("01234567.zip")));

    // The institution, in a program folder of its own started for the first time, takes the package and finds the
    // assignment in its workbench, under the department that the package named.
    TestInstallation school{StartingBase::None};
    std::unique_ptr<ProgramRun> schoolRun = startForTheFirstTime(school, institution, "Школа № 1");
    {
        ExchangeForm form(*schoolRun);
        form.take(post.path("01234567.zip"));
    }
    EXPECT_THAT(schoolRun->desktop.takeMessages(), Contains(HasText("Выполнена запись данных.")));
    EXPECT_THAT(test::stored(*schoolRun, "gspved", {"kod"}), ElementsAre(department));
    WorkbenchUser received(*schoolRun);
    received.choose(institution);
    received.open(service, costs);
    EXPECT_THAT(received.column("n_5"), ElementsAre("3001", "20000", "5403", "28404"));
}

} // namespace kelmgz::test
