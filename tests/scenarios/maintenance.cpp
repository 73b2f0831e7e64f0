#include "year_of_work.h"

#include "base/container.h"
#include "exchange/archive/packing.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"

namespace kelmgz::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

namespace {

const QString today = QDate::currentDate().toString("MMdd");
/// The sums of the estimate and of the plan, as the year left them.
const QStringList saved{"471.15", "210.5", "681.65", "30.15", "201.0", "231.15"};

/// A newer program brings a structure package in which the register of institutions has one more field.
void shipANewerStructure(const TestInstallation& installation)
{
    const TemporaryFolder made;
    const QString base = made.path("base/");
    createDatabase(base);
    Fields fields = Table::open(base + "gsporg.dbf").layout().fields();
    fields.append(Field::character("okpo", 10));
    TableBuilder(base + "gsporg.dbf", Layout(fields)).commit();
    ScriptedDesktop quiet;
    exchange::add_zip(quiet, base, made.path("structure.zip"));
    removeFile(installation.folders.programFolder + "g0000.exe");
    movePath(made.path("structure.zip"), installation.folders.programFolder + "g0000.exe");
}

} // namespace

void YearOfWork::checkTheBase()
{
    const QString data = finance.folders.dataFolder;
    run().desktop.answer("ВЫПОЛНИТЬ ПРОВЕРКУ И РЕОРГАНИЗАЦИЮ ТАБЛИЦ?", Answer::Yes);
    run().click("gzreorgd");
    EXPECT_THAT(run().desktop.takeNotices(), Contains("Проверка успешно завершена."));
    EXPECT_TRUE(fileExists(data + "Copy/fp" + today + ".zip"));
    // Nothing that the year made is lost.
    EXPECT_EQ(stored("gu_tab", {"n_5"}), saved);
    EXPECT_THAT(stored("gsporg", {"kod"}), ElementsAre(institution));
    EXPECT_THAT(run().desktop.takeMessages(), ElementsAre("ВЫПОЛНИТЬ ПРОВЕРКУ И РЕОРГАНИЗАЦИЮ ТАБЛИЦ?"));
}

void YearOfWork::changeTheStructure()
{
    shipANewerStructure(finance);
    run().click("gzpstruc");
    EXPECT_THAT(run().desktop.takeNotices(), Contains(HasText("Старое состояние в архиве")));
    EXPECT_TRUE(fileExists(finance.folders.dataFolder + "Copy/bs" + today + ".zip"));
    EXPECT_THAT(stored("gsporg", {"kod", "kod_ved", "kod_gu", "korg", "okpo"}),
                ElementsAre(institution + '|' + department + '|' + service + "|Школа № 1|"));
    EXPECT_EQ(stored("gu_tab", {"n_5"}), saved);
    EXPECT_THAT(run().desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test

namespace kelmgz::test {

void YearOfWork::makeNextYearsBaseAndCarryTheValuesOver()
{
    const int year = QDate::currentDate().year();
    const QString thisYear = finance.folders.dataFolder;
    const QString nextYear = finance.folders.programFolder + 'g' + QString::number(year + 1) + '/';
    run().click("gztpsozd");
    EXPECT_THAT(run().desktop.takeMessages(), IsEmpty());
    // The registers and schemes go over, the year's data does not.
    EXPECT_THAT(readWithDbfread(nextYear + "gsporg.dbf", {"kod"}), ElementsAre(institution));
    EXPECT_THAT(readWithDbfread(nextYear + "gspku.dbf", {"kod"}), ElementsAre(scheme, plan));
    EXPECT_THAT(readWithDbfread(nextYear + "gu_tab.dbf", {"kod_org"}), IsEmpty());
    EXPECT_THAT(readWithDbfread(nextYear + department + "/tab_" + scheme + ".dbf", {"c_2"}),
                ElementsAre("Бумага", "Учебники", "Итого"));

    // The settings choose next year's base and name this year's as the base of the previous year.
    run().desktop.answer("Добавить в список базу данных " + nextYear + "gz_data.dbc?", Answer::Yes);
    run().desktop.answer("Запомнить стандартные установки?", Answer::Yes);
    run().held.next([&](QWidget& settings) {
        fill(settings, "tgod", QString::number(year + 1));
        press(settings, "Return");
        openTab(settings, 1);
        run().desktop.choose(thisYear);
        click(settings, "vvvbpgod");
        click(settings, "saveSettings");
    });
    run().click("BCUSTBUTTON1");
    EXPECT_EQ(run().session.folders.puth, nextYear);
    EXPECT_THAT(run().desktop.takeMessages(), ElementsAre(HasText("Добавить в список"), HasText("Запомнить")));

    WorkbenchUser user(run());
    user.choose(institution);
    user.open(service, scheme);
    user.click("Op_edit");
    // Last year's base holds one version of the table, which is carried without asking for its date.
    user.click("Bcappebutton1");
    EXPECT_THAT(user.column("n_3"), ElementsAre("3", "2", "5"));
    EXPECT_THAT(user.column("n_4"), ElementsAre("10.05", "100.5", "110.55"));
    user.click("Bcdo");
    EXPECT_THAT(user.column("n_5"), ElementsAre("30.15", "201", "231.15"));
    user.click("Bcsavebutton1");
    EXPECT_THAT(readWithDbfread(nextYear + "gu_tab.dbf", {"kod_org", "dv", "n_5"}),
                ElementsAre(institution + '|' + QString::number(year + 1) + "-01-01|30.15",
                            institution + '|' + QString::number(year + 1) + "-01-01|201.0",
                            institution + '|' + QString::number(year + 1) + "-01-01|231.15"));
    // Last year's base is as it was.
    EXPECT_THAT(readWithDbfread(thisYear + "gu_tab.dbf", {"n_5"}), UnorderedElementsAreArray(saved));
    EXPECT_THAT(run().desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
