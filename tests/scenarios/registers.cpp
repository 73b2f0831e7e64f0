/*
 * Fills the registers of departments, services and institutions from the checklist, one row each,
 * and checks every row in its stored table. The order matters, because a service names its
 * department and an institution names both. Afterwards the checklist offers the assignment, and
 * its outline is opened to fill itself.
 */
#include "year_of_work.h"

namespace kelmgz::test {

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Cells = QList<std::pair<QString, QString>>;

/// Clicks an item of the checklist, which opens an empty register, and types one row into its adding view.
void addFirstRow(ProgramRun& program, const QString& item, const Cells& cells)
{
    // The callbacks are queued from the outside in and run during the click at the end: the item
    // opens the browser, and Ctrl+E there opens the adding view. Queuing the inner one before the
    // key press keeps it ready for that view.
    program.held.next([&](QWidget& browser) {
        program.held.next([&](QWidget& adding) {
            formgrid& rows = gridOf(adding);
            for (const auto& [field, text] : cells)
                typeInCell(rows, 0, field, text);
            // The save button belongs to the main window's tools, not to the adding view.
            click(program.window, "Bcsavebutton1");
        });
        press(gridOf(browser), "Ctrl+E");
    });
    click(find(program.window, "fgz_nv"), item);
}

} // namespace

void YearOfWork::enterTheRegistersFromTheChecklist()
{
    ProgramRun& program = run();
    program.click("fgz_nv");
    addFirstRow(program, "gspved",
                {{"kod", department},
                 {"im", "Управление образования"},
                 {"imp", "Управление образования администрации города"}});
    EXPECT_THAT(stored("gspved", {"kod", "im"}), ElementsAre(department + "|Управление образования"));
    addFirstRow(
        program, "gspgu",
        {{"kod", service}, {"kod_ved", department}, {"im", "Реализация программ начального общего образования"}});
    // The 1 in kod_gz was not typed but filled in by the program, while kod_ku stays empty until a
    // scheme is picked.
    EXPECT_THAT(stored("gspgu", {"kod", "kod_ved", "kod_gz", "kod_ku"}),
                ElementsAre(service + '|' + department + "|1|"));
    addFirstRow(program, "gsporg",
                {{"kod", institution},
                 {"kod_ved", department},
                 {"kod_gu", service},
                 {"korg", "Школа № 1"},
                 {"org", "Муниципальное бюджетное общеобразовательное учреждение «Школа № 1»"}});
    EXPECT_THAT(stored("gsporg", {"kod", "kod_ved", "kod_gu"}),
                ElementsAre(institution + '|' + department + '|' + service));
    EXPECT_TRUE(isAvailable(find(program.window, "fgz_nv"), "fgz"));
    // The outline of the assignment fills itself from the admin folder when it is first opened.
    program.held.next([](QWidget&) {});
    click(find(program.window, "fgz_nv"), "gspfgz");
    EXPECT_FALSE(stored("gspfgz", {"im"}).isEmpty());
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
