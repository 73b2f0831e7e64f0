#include "year_of_work.h"

#include "support/spreadsheets.h"

namespace kelmgz::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

void YearOfWork::fillAndCalculateTheAssignment()
{
    ProgramRun& program = run();
    click(find(program.window, "fgz_nv"), "fgz");
    m_user = std::make_unique<WorkbenchUser>(program, WorkbenchUser::AlreadyOpen);
    WorkbenchUser& user = *m_user;
    user.choose(institution);
    user.open(service, scheme);
    user.click("Op_edit");
    user.click("Bcappebutton1");

    user.enter(0, "n_3", "3");
    user.enter(0, "n_4", "10,05");
    user.enter(1, "n_3", "2");
    user.enter(1, "n_4", "100.5");
    user.click("Bcdo");
    // 3 * 10.05 = 30.15, 2 * 100.5 = 201; the total adds the rows up.
    EXPECT_THAT(user.column("n_5"), ElementsAre("30.15", "201", "231.15"));
    user.click("Bcsavebutton1");
    EXPECT_THAT(program.desktop.takeNotices(), Contains("Запись выполнена"));
    EXPECT_THAT(stored("gu_tab", {"kod_org", "kod_gu", "kod_ku", "i_1", "n_3", "n_4", "n_5"}),
                ElementsAre(institution + '|' + service + '|' + scheme + "|1|3.0|10.05|30.15",
                            institution + '|' + service + '|' + scheme + "|2|2.0|100.5|201.0",
                            institution + '|' + service + '|' + scheme + "|3|5.0|110.55|231.15"));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());
}

void YearOfWork::fillAndCalculateThePlan()
{
    // The plan's sections belong to the institution, not to a service.
    user().open({}, plan);
    user().click("Op_edit");
    user().click("Bcappebutton1");
    user().enter(0, "n_3", "231,15");
    user().enter(0, "n_4", "240");
    user().enter(1, "n_3", "100");
    user().enter(1, "n_4", "110.5");
    user().click("Bcdo");
    // 231.15 + 240 = 471.15, 100 + 110.5 = 210.5; the total row adds up the receipts.
    EXPECT_THAT(user().column("n_3"), ElementsAre("231.15", "100", "331.15"));
    EXPECT_THAT(user().column("n_5"), ElementsAre("471.15", "210.5", "681.65"));
    user().click("Bcsavebutton1");
    EXPECT_THAT(run().desktop.takeNotices(), Contains("Запись выполнена"));
    EXPECT_THAT(stored("gu_tab", {"kod_org", "kod_gu", "kod_ku", "i_1", "n_5"}),
                testing::IsSupersetOf({institution + "||" + plan + "|1|471.15", institution + "||" + plan + "|2|210.5",
                                       institution + "||" + plan + "|3|681.65"}));
    EXPECT_THAT(run().desktop.takeMessages(), IsEmpty());
}

namespace {

QString today(const QString& format)
{
    return QLocale(QLocale::Russian).toString(QDate::currentDate(), format);
}

/// The rows of the only document that was opened since the last call, as xlrd reads them.
QStringList openedWorkbook(ProgramRun& program)
{
    const QStringList documents = std::exchange(program.desktop.documents, {});
    EXPECT_EQ(documents.size(), 1);
    return documents.isEmpty() ? QStringList() : readWithXlrd(documents.last());
}

} // namespace

void YearOfWork::printTheAssignment()
{
    ProgramRun& program = run();
    // At a section of the plan the print makes the plan.
    user().click("Bcprintbutton1");
    const QStringList planSheet = openedWorkbook(program);
    EXPECT_THAT(planSheet, Contains("ПЛАН ФИНАНСОВО-ХОЗЯЙСТВЕННОЙ ДЕЯТЕЛЬНОСТИ"));
    EXPECT_EQ(planSheet.filter(QRegularExpression("^3\\|+Итого поступлений\\|+331.15\\|+350.5\\|+681.65$")).size(), 1);

    // Without an open item it makes the whole assignment.
    user().click("Bcclea");
    user().choose(institution);
    user().click("Bcprintbutton1");
    const QStringList assignment = openedWorkbook(program);
    EXPECT_THAT(assignment, Contains("МУНИЦИПАЛЬНОЕ ЗАДАНИЕ"));
    EXPECT_THAT(assignment, Contains("Муниципальное бюджетное общеобразовательное учреждение «Школа № 1»"));
    EXPECT_THAT(assignment, Contains("Управление образования администрации города"));
    EXPECT_THAT(assignment, Contains("Реализация программ начального общего образования"));
    EXPECT_THAT(assignment, Contains(today("«d» MMMM yyyy г.")));

    // The cost table goes to the spreadsheet as its grid shows it.
    user().open(service, scheme);
    user().click("Bcexl");
    const QStringList table = openedWorkbook(program);
    EXPECT_THAT(table, Contains(HasText("Бумага|3|10.05|30.15")));
    EXPECT_THAT(table, Contains(HasText("Итого|5|110.55|231.15")));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());
}

void YearOfWork::approveTheAssignment()
{
    ProgramRun& program = run();
    user().open(service, {});
    user().prepareApproval("12/1", QDate::currentDate());
    program.desktop.answer("Документ № 12/1", Answer::Yes);
    user().click("bcsave");
    EXPECT_THAT(program.desktop.takeMessages(), ElementsAre(HasText("Документ № 12/1")));

    const QString workbook = "МЗ_" + institution + "_12_1_" + today("dd_MM_yyyy");
    EXPECT_THAT(stored("gz_gu", {"kod_org", "kod_gu", "npu", "zadanie"}),
                ElementsAre(institution + '|' + service + "|12/1|" + workbook));
    // The act covers the service's tables; the plan is approved on its own.
    const QString estimateRow = scheme + "|12/1";
    const QString planRow = plan + '|';
    EXPECT_THAT(stored("gu_tab", {"kod_ku", "npu"}),
                ElementsAre(estimateRow, estimateRow, estimateRow, planRow, planRow, planRow));
    // The approved workbook is kept in the department's folder and shown.
    const QString path = finance.folders.dataFolder + department + '/' + workbook + ".xls";
    EXPECT_THAT(program.desktop.documents, ElementsAre(path));
    const QStringList approved = openedWorkbook(program);
    EXPECT_THAT(approved, Contains("Муниципальное бюджетное общеобразовательное учреждение «Школа № 1»"));
    // An approved table can no longer be changed.
    user().click("Bcexi");
    user().open(service, scheme);
    EXPECT_FALSE(user().isAvailable("Op_edit"));
}

} // namespace kelmgz::test
