/*
 * Drives the access form through its three pages on an empty base and checks what a workplace code
 * may see and change. The fixture registers one user, adds a department and a workplace, and
 * writes the file without which the form does not open. A test takes another role by opening a
 * page again with another code. The lists that the form opens are handled by callbacks queued in
 * held before the click, and the session's lock level is checked inside them and after they close.
 */
#include "base/registration.h"
#include "platform/files/file_system.h"
#include "shell/access/ui/fadm.h"
#include "support/program/empty_base.h"

#include <QTabWidget>

namespace kelmgz::test {

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AccessForm : public EmptyBaseTest {
protected:
    AccessForm()
    {
        // These values have to be set before admpr06 runs, since the row it registers takes them
        // over: later tests find the code MIRHALS and the client admin in it.
        session.workplace.grparol = "MIRHALS";
        session.workplace.grotdel = otdel_s;
        session.workplace.r_sys0 = "admin";
        admpr06(session);
        add("otdel", {{"otdel", "КАЗНА"}});
        add("rabmest", {{"otdel", "КАЗНА"}, {"parol", "TOSKVERN1"}});
        writeFile(session.folders.fplanbas(), "");
    }

    // Closes what is open first, as fadm opens no second form beside the first, and sets the code
    // before the form is built. The page picks both the tab and the grid's name, so it has to be
    // 0, 1 or 2. A grid from an earlier call belongs to a closed form.
    formgrid& openPage(const QString& code, int page)
    {
        for (QWidget* window : workspace.windows())
            window->close();
        session.workplace.grparol = code;
        shell::fadm(session, workspace);
        find<QTabWidget>(mainWindow, "pages").setCurrentIndex(page);
        settle();
        return gridOf(mainWindow, QStringList{"current", "registr", "rabmest"}[page]);
    }
};

} // namespace

TEST_F(AccessForm, OpensOnceAndOnlyWithAListOfBases)
{
    openPage("MIRHAL", 0);
    shell::fadm(session, workspace);
    ASSERT_EQ(workspace.windows().size(), 1);
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Busy);
    // The departments are shown for their own sake, as the codes are.
    openPage("MIRHAL", 2);
    held.next([&](QWidget& list) {
        EXPECT_EQ(list.windowTitle(), "Подразделения.");
        EXPECT_EQ(session.blokirovka.level(), LockLevel::OwnRegister);
    });
    click(mainWindow, "departmentsList");
    // Once a list has closed, the form stays at the level of a working form until it closes.
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);
    workspace.windows().first()->close();
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);

    // The constructor wrote this file empty and the form opened, so its presence counts and not
    // its content.
    removeFile(session.folders.fplanbas());
    shell::fadm(session, workspace);
    EXPECT_THAT(workspace.windows(), IsEmpty());
    EXPECT_THAT(desktop.takeNotices().last(), HasText("папки администрирования"));
}

TEST_F(AccessForm, WhatIsSeenAndAllowedGoesByTheCode)
{
    // The code of the session, the code shown on the first page, and whether users and workplaces
    // may be changed. MIRHALS2 still sees MIRHALS, because the row was registered under the
    // constructor's code.
    const std::tuple<QString, QString, bool, bool> cases[] = {
        {"MIRHALS", "MIRHALS", true, true},
        {"MIRHALS2", "MIRHALS", false, true},
        {"MIRHAL", "*******", false, false},
        {"MIRHALR", "*******", false, false},
    };
    for (const auto& [code, shown, changesUsers, changesWorkplaces] : cases) {
        SCOPED_TRACE(code.toStdString());
        formgrid& today = openPage(code, 0);
        EXPECT_THAT(columnTexts(today, "parol"), ElementsAre(shown));
        EXPECT_EQ(today.model().isWritable({0, today.model().columnOf("mesage")}), changesUsers);
        openPage(code, 1);
        EXPECT_EQ(isAvailable(mainWindow, "registrEdit"), changesUsers);

        formgrid& workplaces = openPage(code, 2);
        EXPECT_EQ(isAvailable(mainWindow, "rabmestEdit"), changesWorkplaces);
        if (changesWorkplaces)
            held.next([](QWidget& raw) { EXPECT_EQ(shownFields(gridOf(raw)).size(), 24); });
        press(workplaces, "Ctrl+Q");
        clickCell(workplaces, 0, "otdel", Qt::RightButton);

        // Before C++20 a lambda cannot capture a structured binding, so the flag gets a variable
        // of its own.
        held.next([&, mayEdit = changesWorkplaces](QWidget& list) {
            EXPECT_EQ(columnTexts(gridOf(list), "parol").first().startsWith("MIRHAL"), mayEdit);
            EXPECT_EQ(gridOf(list).isReadOnly(), !mayEdit);
            EXPECT_EQ(session.blokirovka.level(), LockLevel::OwnRegister);
        });
        click(mainWindow, "codesList");
        EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);
    }
}

TEST_F(AccessForm, DatesSortAsDatesAndAUserGetsAWholeWorkplace)
{
    // As text 02/01/2027 would come before 31/12/2026; as dates the last day of 2026 comes first,
    // so old has to move above admin.
    Table registr = Table::open(session.folders.registr_journ());
    registr.modify(1, [](Row& row) { row.set("dat", "02/01/2027"); });
    appendRow(registr, {{"klient", "old"}, {"dat", "31/12/2026"}});
    formgrid& users = openPage("MIRHALS", 1);
    click(mainWindow, "registrEdit");
    EXPECT_EQ(desktop.takeNotices().last(), "Выберите запись.");

    clickCell(users, 0, "dat");
    click(mainWindow, "registrSort");
    EXPECT_THAT(columnTexts(users, "klient"), ElementsAre("old", "admin"));
    click(mainWindow, "registrEdit");
    chooseInCell(users, 0, "parol", "TOSKVERN1");
    // After sorting, the first grid row is the record appended last. Only the code was chosen; the
    // department КАЗНА came along from the workplace that has this code.
    EXPECT_EQ(rowTexts(registr, {"otdel", "parol"}).last(), "КАЗНА|TOSKVERN1");
}

TEST_F(AccessForm, AWorkplaceIsAddedWithANewCodeAndItsFlags)
{
    formgrid& workplaces = openPage("MIRHALS", 2);
    held.next([&](QWidget& list) {
        EXPECT_EQ(find<QAction>(mainWindow, "Bcctrlybutton1").toolTip(), "Режим добавления записи");
        click(mainWindow, "Bcctrlybutton1");
        type(list, "mirhal7");
        // Return and Ctrl+W each run into the check, hence two equal messages. Lower case does not
        // count as the required beginning.
        press(list, "Return, Ctrl+W");
        const QString refusal = "Первые символы пароля - MIRHAL или  TOSKVERN ";
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(refusal, refusal));
        type(list, "MIRHAL7");
        press(list, "Ctrl+W");
    });
    click(mainWindow, "codesList");

    const int before = workplaces.model().rowCount();
    click(mainWindow, "rabmestEdit");
    click(mainWindow, "rabmestAdd");
    // The second click adds nothing while the new row is still blank.
    click(mainWindow, "rabmestAdd");
    ASSERT_EQ(workplaces.model().rowCount(), before + 1);
    chooseInCell(workplaces, before, "otdel", "КАЗНА");
    chooseInCell(workplaces, before, "parol", "MIRHAL7");
    find<QComboBox>(mainWindow, "k_d").setCurrentIndex(0);
    click(mainWindow, "rabmestEdit");
    // The first entry of the combo box is stored as 1, not as its index 0.
    EXPECT_EQ(rows("rabmest", {"otdel", "parol", "a_d", "k_d"}).last(), "КАЗНА|MIRHAL7|0|1");

    clickCell(workplaces, before, "otdel");
    click(mainWindow, "rabmestEdit");
    click(mainWindow, "k_dClear");
    // A cleared flag is stored empty, which differs from the 0 in a_d.
    EXPECT_EQ(rows("rabmest", {"a_d", "k_d"}).last(), "0|");
}

} // namespace kelmgz::test
