/*
 * Prints registers and a departmental list from tables in temporary folders and compares the
 * workbooks, read back, with the expected rows. The fixture's constructor makes the database, the
 * print templates and a few coded records. A test then ticks the columns to print, which are
 * records of imft, and runs the print. The result is the document handed to the desktop.
 */
#include "base/container.h"
#include "fixture.h"
#include "output/registers/list_print.h"
#include "output/registers/register_print.h"

namespace kelmgz::test {
namespace {

using namespace output;
using testing::ElementsAre;

class RegisterPrint : public OutputTest {
protected:
    RegisterPrint()
    {
        createDatabase(session.folders.puth);
        tools::writePrintTemplates(tools::TemplateFolder::Admin, session.folders.puadm);
        tools::writePrintTemplates(tools::TemplateFolder::Data, session.folders.puth);
        for (const auto& [kod, im] : {std::pair{"1", "Дети"}, {"21", "Взрослые"}, {"3", "Все"}})
            add("gspkp", {{"kod", kod}, {"im", im}});
        add("gspved", {{"kod", "901"}, {"im", "Культура"}, {"imp", "Управление культуры"}});
        add("gspgu", {{"kod", "б"}, {"kod_kp", "21,3"}, {"kod_ved", "901"}});
        add("gspgu", {{"kod", "а"}, {"kod_kp", "1"}, {"kod_ved", "902"}});
        add("gspgu", {{"kod", "удалена"}});
        // The number is the record's place, counted from one: удалена was the third appended. A
        // record added before it would move the mark to another one.
        session.open("gspgu").markDeleted(3);
    }

    using Values = std::map<QString, Value>;
    void add(const QString& name, const Values& values)
    {
        Table table = session.open(name);
        Row row = table.blankRow();
        for (const auto& [field, value] : values)
            row.set(field, value);
        table.append(row);
    }

    // Values in settings win over the defaults, because merging a map adds just the keys that are
    // not there yet.
    void tick(const char* field, int place, Values settings = {})
    {
        settings.merge(
            Values{{"tname", "gspgu"}, {"oname", field}, {"im", '#' + QString(field)}, {"vkl", true}, {"npp", place}});
        add("imft", settings);
    }

    // Takes the last document, since a test may print more than once. A cell with several codes
    // has one name on each line, so 21,3 is read here as Взрослые; Все.
    QStringList printed()
    {
        printRegister(session, "gspgu", "Услуги");
        return readWithXlrd(desktop.documents.value(desktop.documents.size() - 1)).replaceInStrings("\n", "; ");
    }
};

TEST_F(RegisterPrint, CodesBecomeNamesAlsoInATemplateThatLibreOfficeSaved)
{
    tick("kod_ved", 3);
    tick("kod", 1, {{"im_print", "Код"}});
    tick("kod_kp", 2);
    // Columns follow the place given to tick, not the order of the calls, and а comes before б
    // although it was appended later. 901 gains its name from gspved; 902 has no record there and
    // stays a bare code.
    const QStringList expected{"Услуги", "", "", "|Код|kod_kp|kod_ved", "|а|Дети|902", "|б|Взрослые; Все|901 Культура"};
    const auto check = [&] {
        EXPECT_EQ(printed(), expected);
        const auto book = shown();
        const workbook::Sheet& sheet = book.sheet(1);
        EXPECT_TRUE(sheet.style(4, 4).font.bold && sheet.style(5, 4).wrap && sheet.page.landscape);
        EXPECT_EQ(sheet.style(6, 4).right.line, workbook::Line::Thin);
        EXPECT_EQ(sheet.style(6, 5).right.line, workbook::Line::None);
    };
    check();
    copyFile(convertWithOffice(session.folders.puadm + "reestr.xlt", "xls"), session.folders.puadm + "reestr.xlt");
    check();
}

TEST_F(RegisterPrint, ASeparateLineColumnHeadsItsNumberedRows)
{
    tick("n_p_p", 1);
    tick("kod_ved", 2, {{"vkl_str", true}, {"zg_print", "Реестр"}});
    tick("kod", 3);
    // With 901 and 902 of the fixture these 90 make 92 departments of one row each. The numbering
    // runs on across departments, so the last row is number 92.
    for (int department = 910; department < 1000; ++department) // more groups than the engine has slots at first
        add("gspgu", {{"kod", "в"}, {"kod_ved", QString::number(department)}});
    const QStringList rows = printed();
    EXPECT_THAT(rows.first(8), ElementsAre("Реестр", "", "", "|kod_ved|kod", "|901 Культура", "|1|б", "|902", "|2|а"));
    EXPECT_THAT(rows.last(2), ElementsAre("|999", "|92|в"));
}

TEST_F(RegisterPrint, SaysWhatIsMissing)
{
    printRegister(session, "gspgu", {});
    tick("kod", 1, {{"sh_print", "own.xlt"}});
    printRegister(session, "gspgu", {});
    removeFile(session.folders.puth + "perehen.xlt");
    editListTemplate(session);
    EXPECT_THAT(desktop.takeMessages(),
                ElementsAre("Нет выбранных для печати колонок.",
                            "Нет шаблона  " + folder.path("admin/own.xlt") + "\nдля формирования реестра\n",
                            "Нет шаблона"));
    EXPECT_TRUE(desktop.documents.isEmpty());
}

TEST_F(RegisterPrint, ADepartmentalListHasOneRowForEachRegistryNumber)
{
    // Records with one kod share a row: 05 gathers organisations 2 and 3, and 3 is named once in
    // spite of its two records. 09 is the fifth record, deleted below, so it must not appear.
    for (const auto& [kod, org, npp] :
         {std::tuple{"07", "1", ""}, {"05", "2", ""}, {"05", "3", ""}, {"05", "3", "1"}, {"09", "4", ""}}) {
        add("gspervmk", {{"kod", kod},
                         {"kod_org", org},
                         {"im_org", QString("Музей ") + org},
                         {"npp", npp},
                         {"kod_ved", "901"},
                         {"c_5", "Показ"}});
    }
    session.open("gspervmk").markDeleted(5);
    session.installation.listPlaceDepartment = "901";
    session.installation.listPlace = "города";
    printDepartmentalList(session, "gspervmk", "ВЕДОМСТВЕННЫЙ ПЕРЕЧЕНЬ УСЛУГ И РАБОТ в сфере");

    const QStringList rows = readWithXlrd(desktop.documents.value(0));
    EXPECT_THAT(rows.value(0), HasText("(выполняемых) муниципальными учреждениями города в сфере"));
    EXPECT_THAT(rows.mid(6), ElementsAre("1|05|Показ||Управление культуры|Музей 2,Музей 3|2,3",
                                         "2|07|Показ||Управление культуры|Музей 1|1"));
}

} // namespace
} // namespace kelmgz::test
