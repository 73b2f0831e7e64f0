/*
 * Takes the directory browser through whole editing sessions: entering edit mode, typing,
 * accepting, adding, deleting and taking changes back. Tests open a register with browse, act on
 * its grid inside the callback, and compare the tables during the session or after it. Answers and
 * the steps for nested views are queued before the key or click that calls for them, because that
 * action does not return until the view is done. Messages and notices are taken off the desktop as
 * they are checked, so a later expectation sees what came after the earlier one.
 */
#include "browser_fixture.h"

#include "platform/files/file_system.h"

namespace kelmgz::test {

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class EditCycle : public BrowserTest {
protected:
    EditCycle()
    {
        add("gspved", {{"kod", "A1"}, {"im", "Культура"}});
        add("gspved", {{"kod", "B1"}, {"im", "Спорт"}});
        add("gsporg", {{"kod", "100"}, {"kod_ved", "A1"}});
    }

    // Edit mode is read off the toolbar: the button that takes back a session's changes is
    // available while the mode lasts.
    bool isEditing() { return isAvailable(mainWindow, "BCVOSVRATBUTTON1"); }
    QStringList departments() const { return rows("gspved", {"kod", "im"}); }
};

} // namespace

TEST_F(EditCycle, AChangeIsWrittenOnlyWhenAcceptedAndHoldsTheUserUntilThen)
{
    browse("gspved", [&](formgrid& grid) {
        // Typed before edit mode has begun, so the word must not reach the table.
        typeInCell(grid, 1, "im", "нельзя");
        click(mainWindow, "Bcsortubutton1");
        clickCell(grid, 0, "im", Qt::RightButton);
        EXPECT_THAT(desktop.takeNotices(), ElementsAre("Отменить сортировку ", "Режим корректировки."));
        EXPECT_EQ(lookOf(grid, 1, "im").style.background, QColor(215, 255, 255));
        // While editing, neither the exit button nor the main window lets the user out.
        EXPECT_FALSE(isAvailable(mainWindow, "Bcexibutton1") || session.blokirovka.mainWindowCanClose());

        type(grid, "Физкультура");
        // Three attempts to leave the changed row bring two messages and one notice, and the table
        // on disk still holds the old name.
        press(grid, "Up, Ctrl+W, Esc");
        EXPECT_THAT(desktop.takeMessages(),
                    ElementsAre(HasText("Подтвердите изменения"), HasText("Подтвердите изменения")));
        EXPECT_THAT(desktop.takeNotices(), ElementsAre("ЗАВЕРШИТЕ КОРРЕКТИРОВКУ КЛАССИФИКАТОРА. "));
        EXPECT_THAT(departments(), ElementsAre("A1|Культура", "B1|Спорт"));

        // Ctrl+E both starts edit mode and, when pressed inside it, accepts the row and ends the
        // mode.
        press(grid, "Ctrl+E");
        EXPECT_THAT(desktop.takeNotices(), ElementsAre("Корректировка завершена."));
        EXPECT_FALSE(isEditing());

        press(grid, "Ctrl+E");
        typeInCell(grid, 1, "kod", "ZZ");
        click(mainWindow, "Bcdelebutton1");
        // Neither the typed code nor the deletion has been accepted, so one Ctrl+Left takes back
        // both, and the rows read later carry no deletion asterisk.
        press(grid, "Ctrl+Left");
        EXPECT_THAT(columnTexts(grid, "kod"), ElementsAre("A1", "B1"));
    });
    // dbfread is a reader separate from the program's own Table, so this compares the bytes on
    // disk with what another DBF reader understands.
    EXPECT_THAT(readWithDbfread(session.tablePath("gspved"), {"kod", "im"}),
                ElementsAre("A1|Культура", "B1|Физкультура"));
    // The stamp goes to the row that was changed; the first row was restored and stays without
    // one.
    EXPECT_THAT(rows("gspved", {"klient"}), ElementsAre("", HasText("PC # user")));
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);
}

TEST_F(EditCycle, ALockedOrChangedRowIsReportedAndNothingTypedIsLost)
{
    browse("gspved", [&](formgrid& grid) {
        press(grid, "Ctrl+E");
        typeInCell(grid, 0, "im", "Мое");
        Table other = table("gspved");
        {
            // Held until the closing brace, so both the deletion and the acceptance meet a locked
            // record.
            const auto lock = other.tryLockRecord(1);
            click(mainWindow, "Bcdelebutton1");
            press(grid, "Ctrl+E");
            EXPECT_THAT(desktop.takeMessages(),
                        ElementsAre("Не удается блокировать запись для удаления.", HasText("gspved")));
        }
        // The other user changes imp while the name is being edited here. The first Ctrl+E reports
        // this and stays in edit mode; the second stores the row, which ends with both changes,
        // "Чужое|Мое".
        other.modify(1, [](Row& row) { row.set("imp", "Чужое"); });
        press(grid, "Ctrl+E");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("изменена на другой")));
        EXPECT_TRUE(isEditing());
        EXPECT_THAT(desktop.takeNotices(), testing::Not(Contains("Корректировка завершена.")));
        press(grid, "Ctrl+E");
    });
    EXPECT_EQ(rows("gspved", {"imp", "im"}).first(), "Чужое|Мое");
}

TEST_F(EditCycle, ACodeIsTestedAndCascadedBeforeItIsStored)
{
    browse("gspved", [&](formgrid& grid) {
        // Returns the messages of this one attempt, as takeMessages leaves none behind for the
        // next.
        const auto recode = [&](const QString& code, const QString& key) {
            typeInCell(grid, 0, "kod", code);
            press(grid, key);
            return desktop.takeMessages();
        };
        press(grid, "Ctrl+E");
        typeInCell(grid, 0, "im", "Искусство");
        // The code belongs to another department. Ctrl+E and Ctrl+N both test it, and the new name
        // typed beside it must wait as well, so the table still shows A1 with its old name.
        EXPECT_THAT(recode("B1", "Ctrl+E"), ElementsAre("Код есть в классификаторе\nили сбой при замене кода."));
        EXPECT_THAT(recode("B1", "Ctrl+N"), ElementsAre(HasText("Код есть")));
        EXPECT_THAT(recode("../x", "Ctrl+E"), ElementsAre(HasText("../x")));
        EXPECT_EQ(departments().first(), "A1|Культура");

        desktop.answer("Заменить код A1 на A2\nс учетом исходных данных?", Answer::Yes);
        // Ctrl+N accepts the row and then opens the view for adding, which is closed at once
        // because only the acceptance matters here.
        inNextView([](formgrid& adding) { press(adding, "Esc"); });
        recode("A2", "Ctrl+N");
        press(grid, "Ctrl+Left"); // too late for the code: the institution has followed it

        press(grid, "Ctrl+E");
        // Refusing the replacement ends edit mode with the old code A2 in the table.
        desktop.answer("Заменить код A2 на A3", Answer::No);
        recode("A3", "Ctrl+E");
        EXPECT_FALSE(isEditing());
    });
    EXPECT_EQ(departments().first(), "A2|Искусство");
    EXPECT_THAT(rows("gsporg", {"kod_ved"}), ElementsAre("A2"));
}

TEST_F(EditCycle, AddingInsertsRecallsAndKeepsWhatItRefuses)
{
    // B1 is deleted beforehand, so that entering its code again can recall it.
    table("gspved").markDeleted(2);
    browse("gspved", [&](formgrid& grid) {
        clickCell(grid, 0, "im");
        press(grid, "F12, Ctrl+E");
        inNextView([&](formgrid& adding) {
            // The new row starts with the name of the row it was opened from and an empty code.
            EXPECT_EQ(lookOf(adding, 0, "kod").text + '|' + lookOf(adding, 0, "im").text, "|Культура");
            // C1 is new and is added. The code b1 matches the deleted B1 regardless of letter case
            // and recalls it with its own name. The code a1 matches the live A1 and is refused,
            // yet stays in the view to be corrected.
            for (const char* code : {"C1", "b1", "a1"}) {
                type(adding, code);
                press(adding, "Ctrl+N");
            }
            press(adding, "Ctrl+W");
            EXPECT_EQ(desktop.takeNotices().last(), "Прерывание.\nСтрока есть в классификаторе.");
            EXPECT_THAT(columnTexts(adding, "kod"), ElementsAre("a1", ""));
            // Correcting the refused row to D1 lets it be saved.
            typeInCell(adding, 0, "kod", "D1");
            click(mainWindow, "Bcsavebutton1");
        });
        click(mainWindow, "Bcappebutton1");
        EXPECT_THAT(departments(), ElementsAre("A1|Культура", "B1|Спорт", "C1|Культура", "D1|Культура"));
        EXPECT_EQ(grid.currentRow()->text("kod"), "D1");

        // Takes back the whole session: the added rows are marked deleted and the recalled B1 is
        // deleted again.
        click(mainWindow, "BCVOSVRATBUTTON1");
        EXPECT_THAT(departments(), ElementsAre("A1|Культура", "*B1|Спорт", "*C1|Культура", "*D1|Культура"));
    });
}

TEST_F(EditCycle, AnEmptyRegisterStartsByAddingAndAPlaceholderByEditing)
{
    browse("gspif", [&](formgrid& grid) {
        // With no row to edit, Ctrl+E opens the adding view; leaving that empty closes the
        // register as well.
        inNextView([](formgrid& adding) { press(adding, "Esc"); });
        press(grid, "Ctrl+E");
        EXPECT_THAT(workspace.windows(), IsEmpty());
    });
    browse("gspif", [&](formgrid& grid) {
        inNextView([](formgrid& adding) {
            type(adding, "*");
            press(adding, "Ctrl+W");
        });
        press(grid, "Ctrl+E");
        EXPECT_FALSE(isEditing());
    });
    browse("gspif", [&](formgrid& grid) {
        // The register now holds just the row "*", so it opens ready for typing and 01 replaces
        // the placeholder instead of joining it.
        type(grid, "01");
        press(grid, "Ctrl+E");
    });
    EXPECT_THAT(rows("gspif", {"kod"}), ElementsAre("01"));
}

TEST_F(EditCycle, APartOfTheOutlineIsCopiedUnderTheNextNumber)
{
    add("gspfgz", {{"ur1", "1"}, {"im", "Услуги"}});
    add("gspfgz", {{"ur1", "1"}, {"ur2", "1"}, {"im", "Объем"}});
    add("gspfgz", {{"ur1", "2"}, {"im", "Работы"}});
    browse("gspfgz", [&](formgrid& grid) {
        // Both answers are queued in the order of the questions: first whether to take the whole
        // of task 1, then whether to use the next number, which is 3 after tasks 1 and 2.
        desktop.answer("Перенести все строки задания 1.", Answer::Yes);
        desktop.answer("следующий порядковый номер 3.", Answer::Yes);
        inNextView([](formgrid& adding) { press(adding, "Ctrl+W"); });
        press(grid, "Ctrl+E, Ctrl+N, Ctrl+E");
    });
    // The first three rows are the originals. The copy keeps the lower level, so 1 and 1.1 become
    // 3 and 3.1.
    EXPECT_THAT(rows("gspfgz", {"ur1", "ur2", "im"}).mid(3), ElementsAre("3||Услуги", "3|1|Объем"));
}

TEST_F(EditCycle, ATemplateMovesOnceWithTheCodeAndScopeOfItsScheme)
{
    addScheme({{"kod", "K1"}, {"kod_ved", "A1"}}, "своя");
    addScheme({{"kod", "K2"}, {"kod_ved", "A1"}}, "соседняя");
    makeFolder(session.folders.puth + "B1");
    // A template already lies where the moved one is going, which is what brings up the second
    // question.
    copyFile(session.folders.puth + "A1/tab_K2.dbf", session.folders.puth + "B1/tab_K2.dbf");

    browse("gspku", [&](formgrid& grid) {
        press(grid, "Ctrl+E");
        // In A1 the code k2 clashes with K2 despite the letter case. Answering Yes puts K1 back
        // into the cell.
        typeInCell(grid, 0, "kod", "k2");
        desktop.answer("Схема есть в классификаторе.\nВернуть код схемы?", Answer::Yes);
        press(grid, "Ctrl+E");
        EXPECT_EQ(lookOf(grid, 0, "kod").text, "K1");

        typeInCell(grid, 0, "kod", "K2");
        typeInCell(grid, 0, "kod_ved", "B1");
        typeInCell(grid, 0, "f_3", "3");
        // The typed values stay in the row after a failed attempt, so the same two answers and key
        // can be repeated.
        const auto acceptBoth = [&] {
            desktop.answer("Заменить код K1 на K2", Answer::Yes);
            desktop.answer("Заменить на схему", Answer::Yes);
            press(grid, "Ctrl+E");
        };
        {
            // An open template cannot be moved, so the code in the register must stay K1 as well;
            // it is closed at the end of the block.
            const Table openElsewhere = Table::open(session.folders.puth + "A1/tab_K1.dbf");
            acceptBoth();
            EXPECT_THAT(desktop.takeMessages().last(), HasText("Код не заменен"));
            EXPECT_EQ(rows("gspku", {"kod"}).first(), "K1");
        }
        acceptBoth();
    });
    EXPECT_THAT(rows("gspku", {"kod", "kod_ved", "korr_sxem"}), ElementsAre("K2|B1|Да", "K2|A1|Нет"));
    // The template replaced the one lying in B1, while the neighbour K2 in A1 was left alone.
    EXPECT_THAT(templateRows("B1/tab_K2"), ElementsAre("своя"));
    EXPECT_THAT(templateRows("A1/tab_K2"), ElementsAre("соседняя"));
    EXPECT_THAT(templateRows("A1/tab_K1"), ElementsAre("missing"));
}

TEST_F(EditCycle, ASchemeCodeChangedInLetterCaseOnlyRenamesItsTemplate)
{
    addScheme({{"kod", "k3"}, {"kod_ved", "A1"}}, "своя");
    // Files are listed by name because opening tab_k3 and tab_K3 on Windows finds the same file
    // and would not show the letter case.
    ASSERT_THAT(filesIn(session.folders.puth + "A1", "*.dbf"), ElementsAre(HasText("/tab_k3.dbf")));
    browse("gspku", [&](formgrid& grid) {
        const auto recode = [&](const QString& code) {
            press(grid, "Ctrl+E");
            typeInCell(grid, 0, "kod", code);
            desktop.answer("Заменить код", Answer::Yes);
            press(grid, "Ctrl+E");
        };
        {
            // A colleague who has the template open keeps it under its name; the code changes all the same.
            const Table colleague = Table::open(session.folders.puth + "A1/tab_k3.dbf");
            recode("K3");
            EXPECT_THAT(desktop.takeMessages(), Contains(HasText("не переименована в tab_K3")));
            EXPECT_THAT(filesIn(session.folders.puth + "A1", "*.dbf"), ElementsAre(HasText("/tab_k3.dbf")));
        }
        press(grid, "Ctrl+E");
        // An edit to another column is enough to bring the file name in line with the code once
        // nobody holds the template open.
        typeInCell(grid, 0, "c_2", "Показатель");
        press(grid, "Ctrl+E");
    });
    EXPECT_THAT(rows("gspku", {"kod"}), ElementsAre("K3"));
    EXPECT_THAT(filesIn(session.folders.puth + "A1", "*.dbf"), ElementsAre(HasText("/tab_K3.dbf")));
    EXPECT_THAT(templateRows("A1/tab_K3"), ElementsAre("своя"));
}

TEST_F(EditCycle, ASchemeIsDeletedOnlyWithItsTemplate)
{
    addScheme({{"kod", "K1"}}, "строка", "gspbas");
    browse("gspbas", [&](formgrid& grid) {
        press(grid, "Ctrl+E");
        // The expectations at the top of the second pass check what the answer No left behind: the
        // row is not deleted and the template is still there.
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            EXPECT_FALSE(grid.currentRow()->isDeleted());
            EXPECT_THAT(templateRows("basa/tab_K1"), ElementsAre("строка"));
            desktop.answer("Удалить схему?", answer);
            click(mainWindow, "Bcdelebutton1");
        }
        press(grid, "Ctrl+E");
    });
    EXPECT_THAT(desktop.takeMessages(), Contains("Удаление записи невозможно без удаления схемы."));
    EXPECT_THAT(rows("gspbas", {"kod"}), ElementsAre("*K1"));
    EXPECT_THAT(templateRows("basa/tab_K1"), ElementsAre("missing"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(EditCycle, TheChooseButtonComesWithEditModeAndMovesNoOtherButton)
{
    browse("gspved", [&](formgrid&) {
        auto& toolbar = find<QToolBar>(mainWindow, "brotlb");
        // Positions are measured relative to the toolbar, so moving the window does not affect
        // them.
        const auto placeOf = [&](const char* name) {
            const QWidget* button = toolbar.widgetForAction(&find<QAction>(mainWindow, name));
            return button->mapTo(&toolbar, QPoint());
        };
        const QStringList after{"Bcfindbutton1", "Bceditbutton1", "Bcappebutton1", "Bcdelebutton1"};
        QMap<QString, QPoint> before;
        for (const QString& name : after)
            before[name] = placeOf(qPrintable(name));
        EXPECT_FALSE(find<QAction>(mainWindow, "Bcctrlwbutton1").isVisible());
        click(mainWindow, "Bceditbutton1");
        // Lets the toolbar finish its layout; positions read earlier could still be the old ones.
        settle();
        ASSERT_TRUE(isEditing());
        EXPECT_TRUE(find<QAction>(mainWindow, "Bcctrlwbutton1").isVisible());
        for (const QString& name : after)
            EXPECT_EQ(placeOf(qPrintable(name)), before[name]) << name.toStdString();
        click(mainWindow, "Bceditbutton1");
    });
}

} // namespace kelmgz::test
