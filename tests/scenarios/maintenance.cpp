#include "year_of_work.h"

#include "base/container.h"
#include "exchange/archive/packing.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"

namespace kelmgz::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const QString today = QDate::currentDate().toString("MMdd");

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
    EXPECT_EQ(stored("gu_tab", {"n_5"}), QStringList({"30.15", "201.0", "231.15"}));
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
    EXPECT_EQ(stored("gu_tab", {"n_5"}), QStringList({"30.15", "201.0", "231.15"}));
    EXPECT_THAT(run().desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
