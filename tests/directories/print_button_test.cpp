/*
 * Drives the toolbar's print button on an ordinary and a departmental register, then reads back
 * the spreadsheet handed to the scripted desktop. The print templates must be in place before the
 * click.
 */
#include "browser_fixture.h"
#include "support/spreadsheets.h"
#include "tools/print_templates.h"

namespace kelmgz::test {
namespace {

using testing::ElementsAre;

class PrintButton : public BrowserTest {};

TEST_F(PrintButton, AsksForTheColumnsAndPrintsThem)
{
    tools::writePrintTemplates(tools::TemplateFolder::Admin, session.folders.puadm);
    add("gsporg", {{"kod", "7"}, {"korg", "Музей"}});
    add("imft", {{"tname", "gsporg"}, {"oname", "korg"}, {"im", "Имя"}, {"vkl", true}});
    browse("gsporg", [&](formgrid&) {
        // The step for the column view is registered first, because that view opens during the
        // click.
        inNextView([](formgrid& columns) { EXPECT_THAT(columnTexts(columns, "oname"), testing::Contains("korg")); });
        click(mainWindow, "Bcprintbutton1");
    });
    // mid(3) skips the first three printed rows, leaving the captions and the data.
    EXPECT_THAT(readWithXlrd(desktop.documents.value(0)).mid(3), ElementsAre("|Имя", "|Музей"));
}

TEST_F(PrintButton, PrintsADepartmentalListAndOpensItsTemplateOnARightClick)
{
    tools::writePrintTemplates(tools::TemplateFolder::Data, session.folders.puth);
    add("gspervmk", {{"kod", "05"}});
    browse("gspervmk", [&](formgrid&) {
        click(mainWindow, "Bcprintbutton1");
        rightClick(mainWindow, "Bcprintbutton1");
    });
    EXPECT_EQ(readWithXlrd(desktop.documents.value(0)).last(), "1|05");
    EXPECT_THAT(desktop.programs, ElementsAre(testing::Contains(session.folders.puth + "perehen.xlt")));
}

} // namespace
} // namespace kelmgz::test
