/*
 * Runs the program with its real windows and checks which help panel a press on the toolbar's help
 * button brings up: its host, key, text and geometry. A click that opens a held window returns
 * after that window is done with, so what happens inside is queued first with held.next and runs
 * during the click that follows. Steps nest the same way: the outer one handles a register or
 * dialog, the inner one the window opened from it. The panel is reached through helpPanelOf for
 * the host that should carry it, and the same button or the panel's Command2 closes it again.
 */
#include "classes/ui/help_panel.h"
#include "platform/files/file_system.h"
#include "support/program/grids.h"
#include "support/program/running_program.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace kelmgz::test {

namespace {

class ContextHelpTest : public testing::Test, public RunningProgram {
protected:
    // Needs the help of the host to be closed beforehand, because the button is a switch and a
    // press on an open panel would hide it. It throws instead of using an ASSERT macro, since
    // those macros return without a value and cannot stand in a function that returns a reference.
    HelpPanel& pressHelp(const QWidget& host)
    {
        click("Bcchelpbuttont1");
        HelpPanel* panel = helpPanelOf(host);
        if (!panel || !panel->isVisible())
            throw std::runtime_error("no help shown on " + host.objectName().toStdString());
        return *panel;
    }

    QWidget& screen() const { return *window.centralWidget(); }
};

TEST_F(ContextHelpTest, ARegisterOfTheFirstPadHasAHelpWindowOfItsOwn)
{
    // Queued first, run last: this step starts during the click on "gspgu" at the end of the
    // block, and the nested one during the click on the help button inside it.
    held.next([&](QWidget& browser) {
        EXPECT_EQ(session.helpContext.table, "gspgu");
        held.next([&](QWidget& helpWindow) {
            EXPECT_EQ(helpWindow.objectName(), "GSPGU");
            // While the help window is in front the button that opened it is out of reach; it is
            // back as soon as that window is gone.
            EXPECT_FALSE(isAvailable("Bcchelpbuttont1"));
            HelpPanel* panel = helpPanelOf(helpWindow);
            ASSERT_TRUE(panel && panel->isVisible());
            EXPECT_EQ(panel->key(), "GSPGU");
            EXPECT_THAT(panel->text().toPlainText(), HasText("В реестре перечислены услуги"));

            // The buttons of the register's toolbar have a help text of their own.
            ASSERT_TRUE(find<QToolButton>(*panel, "Optiongroup1").isVisible());
            // The button switches between two texts: the first press goes from GSPGU to KLASSIF,
            // the second returns to GSPGU.
            test::click(*panel, "Optiongroup1");
            EXPECT_EQ(panel->key(), "KLASSIF");
            EXPECT_THAT(panel->text().toPlainText(),
                        HasText("«Корректировка» (карандаш) включает режим корректировки"));
            test::click(*panel, "Optiongroup1");
            EXPECT_EQ(panel->key(), "GSPGU");

            // Only the panel closes the window, and its frame offers no close button.
            EXPECT_FALSE(helpWindow.parentWidget()->windowFlags().testAnyFlags(Qt::WindowCloseButtonHint
                                                                               | Qt::WindowSystemMenuHint));
            // The close request has to be refused. settle() comes before the check so that a close
            // which takes effect a little later would still be noticed.
            helpWindow.close();
            settle();
            EXPECT_TRUE(helpWindow.isVisible());
            test::click(*panel, "Command2");
        });
        // Returns only when the nested step has closed the help window through Command2, so the
        // two checks after it describe the state with the register in front again.
        click("Bcchelpbuttont1");
        EXPECT_TRUE(isAvailable("Bcchelpbuttont1"));
        EXPECT_TRUE(browser.isVisible());
        browser.close();
    });
    click("gspgu");
    // The context named the table while the register was open; if it stayed set, the main window's
    // help below could still be chosen for a register.
    EXPECT_TRUE(session.helpContext.table.isEmpty());

    // Afterwards the main window has its own help again, and a second press closes it.
    HelpPanel& panel = pressHelp(screen());
    EXPECT_EQ(panel.key(), "_SCREEN");
    EXPECT_EQ(find<QLineEdit>(panel, "Text1").text(), "Главное окно программы");
    EXPECT_FALSE(find<QToolButton>(panel, "Optiongroup1").isVisible());
    click("Bcchelpbuttont1");
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(ContextHelpTest, WithoutAToolbarHelpInTheStoreThePanelKeepsItsOwnAndWritesNothing)
{
    const QString store = helpStorePath(session);
    {
        // The braces end the table's life before the file is read, so the bytes kept for
        // comparison already contain the renamed link.
        Table help = Table::open(store);
        Row toolbarHelp = help.first([](const Row& row) { return row.text("link").trimmed() == "KLASSIF"; }).value();
        help.update(toolbarHelp.set("link", "KLASSIF_OLD"));
    }
    const QByteArray before = readFile(store);
    held.next([&](QWidget& browser) {
        held.next([&](QWidget& helpWindow) {
            HelpPanel* panel = helpPanelOf(helpWindow);
            ASSERT_TRUE(panel && panel->isVisible());
            auto& toolbarHelp = find<QToolButton>(*panel, "Optiongroup1");
            // No row is linked to KLASSIF any more, so the press must leave key and text as they
            // were, and the button must not stay checked as if it had switched.
            test::click(*panel, "Optiongroup1");
            EXPECT_EQ(panel->key(), "GSPGU");
            EXPECT_THAT(panel->text().toPlainText(), HasText("В реестре перечислены услуги"));
            EXPECT_FALSE(toolbarHelp.isChecked());
            test::click(*panel, "Command2");
        });
        click("Bcchelpbuttont1");
        browser.close();
    });
    click("gspgu");
    // Comparing whole file contents also catches a change that a look at single fields would miss,
    // such as an added empty row.
    EXPECT_EQ(readFile(store), before);
}

TEST_F(ContextHelpTest, ThePrintDialogOfTheHelpLeavesTheRunFreeToEnd)
{
    HelpPanel& panel = pressHelp(screen());
    // A dialog with a loop of its own would hold the click until this timer closes it.
    QTimer::singleShot(3000, &panel, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    test::click(panel, "Command4");
    // A QPointer turns null when its dialog is deleted, which lets the later check tell a kept
    // dialog from a deleted one without touching freed memory.
    QPointer<QDialog> dialog = panel.findChild<QDialog*>("printDialog");
    ASSERT_TRUE(dialog && dialog->isVisible());
    // Closed, it stays for the next print: deleted, it would pull the ground from under a dialog that it runs.
    dialog->reject();
    // Objects given to deleteLater are destroyed only when such events are delivered. Sending them
    // here makes a deletion requested by the reject take effect before the second print.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::click(panel, "Command4");
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->reject();
}

TEST_F(ContextHelpTest, TheFilterDialogIsEnlargedWhileItsHelpIsShown)
{
    held.next([&](QWidget& browser) {
        gridOf(browser).moveToField("im");
        held.next([&](QWidget& dialog) {
            QWidget& frame = *dialog.parentWidget();
            // Taken before the help is shown, as the frame grows with it; the same rectangle must
            // come back, position included, once the panel is closed.
            const QRect before = frame.geometry();
            HelpPanel& panel = pressHelp(dialog);
            EXPECT_EQ(panel.key(), "FILTTEXT");
            EXPECT_GT(frame.height(), 2 * before.height());
            EXPECT_TRUE(find<QToolButton>(panel, "Optiongroup1").isVisible());
            // With the help open the dialog refuses to close. Command2 has to end the help first,
            // and only then does Esc end the dialog and let the click on the filter button return.
            dialog.close();
            settle();
            EXPECT_TRUE(dialog.isVisible());
            test::click(panel, "Command2");
            EXPECT_EQ(frame.geometry(), before);
            press(dialog, "Esc");
        });
        click("Bcfilterbutton1");
        browser.close();
    });
    click("gspgu");
}

TEST_F(ContextHelpTest, TheWorkbenchsHelpLiesBesideItsTrees)
{
    click("fgz");
    QWidget& workbench = find(window, "fgz");
    const QSplitter& sides = find<QSplitter>(workbench, "y_");
    HelpPanel& panel = pressHelp(workbench);
    EXPECT_EQ(panel.key(), "FGZ");
    // Why a filled table of costs is not in the printed assignment.
    EXPECT_THAT(panel.text().toPlainText(), HasText("колонкой «Исключить из печати», в печатное задание не входят"));
    // In a QSplitter handle(1) is the one between the first and second widget. Its corner is
    // mapped to the workbench because the panel's position is relative to that parent.
    EXPECT_EQ(panel.pos(), sides.handle(1)->mapTo(&workbench, QPoint(0, 0)));
    EXPECT_GT(panel.y(), 1);
    // QRect::right() is left + width - 1, so one column stays free: in a workbench 800 wide the
    // last column is 799 and the panel ends at 798.
    EXPECT_EQ(panel.geometry().right(), workbench.width() - 2);
    click("Bcchelpbuttont1");

    // A register opened from the menu beside the workbench has the help of its own, not the workbench's.
    held.next([&](QWidget&) {
        held.next([&](QWidget& helpWindow) {
            EXPECT_EQ(helpWindow.objectName(), "GSPORG");
            test::click(*helpPanelOf(helpWindow), "Command2");
        });
        ASSERT_TRUE(isAvailable("Bcchelpbuttont1"));
        // This press opens a separate window although the workbench is still there; the
        // workbench's panel, closed just above, must not come back through it.
        click("Bcchelpbuttont1");
    });
    click("gsporg");
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(ContextHelpTest, TheExchangeFormsHelpSaysWhatTheFirstExchangeNeeds)
{
    click("bcmailbutton1");
    const QString text = pressHelp(find(screen(), "fgz_ie")).text().toPlainText();
    EXPECT_THAT(text, HasText("Перед первым экспортом или импортом введите ИНН"));
    EXPECT_THAT(text, HasText("страница «Реквизиты», поле «ИНН»"));
    EXPECT_THAT(text, HasText("кнопкой с лупой («Поиск»)"));
}

TEST_F(ContextHelpTest, TheChecklistIsTwiceAsWideWhileTheToolbarsHelpIsShown)
{
    click("fgz_nv");
    QWidget& checklist = find(window, "fgz_nv");
    // The width before the help is both the lower bound while the panel is open and the exact
    // value expected after the second press.
    const int width = checklist.width();
    HelpPanel& panel = pressHelp(checklist);
    EXPECT_EQ(panel.key(), "FGZ_NV");
    EXPECT_GT(checklist.width(), width);
    EXPECT_EQ(panel.width(), checklist.width() - 1);
    click("Bcchelpbuttont1");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(checklist.width(), width);
}

TEST_F(ContextHelpTest, ARegisterThatTheChecklistOpenedShowsItsHelpInFrontOfIt)
{
    click("fgz_nv");
    QWidget& checklist = find(window, "fgz_nv");
    held.next([&](QWidget& browser) {
        HelpPanel& panel = pressHelp(screen());
        EXPECT_EQ(panel.key(), "GSPVED");
        // The checklist is open and the register came from it, yet the panel must hang on the main
        // window, or the register would cover it.
        EXPECT_FALSE(helpPanelOf(checklist));
        // Nothing in the workspace lies over the panel.
        const QPoint middle = panel.mapTo(&screen(), panel.rect().center());
        // childAt gives the topmost visible child at a point, so a window lying over the panel's
        // middle would be found here in its place.
        EXPECT_EQ(screen().childAt(middle)->window(), panel.window());
        EXPECT_TRUE(panel.isAncestorOf(screen().childAt(middle)) || screen().childAt(middle) == &panel);
        // The keyboard leaves the text for the header's buttons, and Esc closes the panel.
        ASSERT_TRUE(panel.text().hasFocus());
        // A QTextEdit by default takes Tab as a character to insert, so moving the focus on has to
        // be arranged by the panel.
        press(panel, "Tab");
        EXPECT_FALSE(panel.text().hasFocus());
        press(panel, "Esc");
        EXPECT_FALSE(panel.isVisible());
        EXPECT_TRUE(browser.isVisible());
        browser.close();
    });
    test::click(checklist, "gspved");
}

} // namespace

} // namespace kelmgz::test
