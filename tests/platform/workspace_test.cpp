/*
 * Drives real widgets through the workspace to check held windows, handler errors, keys, buttons
 * and window frames, then tests the waiting notice and the splitter division on their own. The
 * workspace tests open one form whose button runs the handler each test passes in. A call to hold
 * stops its caller, so what is to happen in the held window is queued with held.next beforehand.
 * Messages pile up in the desktop until takeMessages collects them.
 */
#include "platform/desktop/ui/window_desktop.h"
#include "platform/values/error.h"
#include "support/windows.h"

#include <QDialog>
#include <QSplitter>
#include <QTimer>

namespace kelmgz::test {

namespace {

class WorkspaceTest : public testing::Test, public BareWindow {
protected:
    /// A working form with a field "text" and a button "go".
    QWidget* openForm(Handler go)
    {
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        auto* text = new QLineEdit;
        text->setObjectName("text");
        layout->addWidget(text);
        layout->addWidget(button(desktop, form, "go", {}, "Пуск", std::move(go)));
        workspace.open(form);
        settle();
        return form;
    }
};

TEST_F(WorkspaceTest, AHeldWindowStopsItsCallerAndGivesTheFocusBack)
{
    QWidget* form = openForm({});
    fill(*form, "text", "до");
    QDialog dialog;
    // The same dialog is held twice, so accepting it must leave it fit to be held again. The
    // callback is queued anew for each showing.
    for (int showing = 0; showing < 2; ++showing) {
        held.next([&](QWidget& window) {
            EXPECT_FALSE(isAvailable(*form, "text"));
            EXPECT_EQ(workspace.activeWindow(), &window);
            press(window, "Ctrl+W");
            EXPECT_EQ(workspace.windows().size(), 2) << "Ctrl+W belongs to the window, not to its frame";
            dialog.accept();
        });
        workspace.hold(dialog);
    }
    // Nothing sets the focus here: the text reaches the field, after "до", because the end of the
    // hold gave the focus back.
    type(*form, " и после");
    EXPECT_EQ(find<QLineEdit>(*form, "text").text(), "до и после");
    EXPECT_EQ(workspace.windows(), QList{form});
}

TEST_F(WorkspaceTest, TheEndOfTheRunUnwindsHeldWindowsBeforeTheirCallersGo)
{
    // The pointer turns null when the form is deleted, which lets the guard in the handler and the
    // last checks tell whether the form still exists.
    QPointer<QWidget> form;
    bool wentOn = false;
    bool callerOutlivedItsHandler = false;
    form = openForm([&] {
        const auto check = qScopeGuard([&] { callerOutlivedItsHandler = form; });
        QWidget window;
        workspace.hold(window);
        wentOn = true;
    });
    // The click holds the first window, this callback holds the inner one, and the innermost
    // callback ends the run. RunEnding then leaves the inner hold first and the outer one after
    // it, so wentOn stays false. The settle after the inner throw processes events while the
    // button's handler is still on the stack, and the form must survive that.
    held.next([&](QWidget&) {
        held.next([&](QWidget&) {
            workspace.endRun();
            settle();
        });
        QWidget inner;
        EXPECT_THROW(workspace.hold(inner), RunEnding);
        settle();
    });
    click(*form, "go");
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(callerOutlivedItsHandler);
    EXPECT_FALSE(form);
    EXPECT_THAT(desktop.takeMessages(), testing::IsEmpty());
}

TEST_F(WorkspaceTest, AnErrorInAHandlerBecomesAMessage)
{
    QWidget* form = openForm([] { throw Error("слева"); });
    onRightClick(desktop, &find(*form, "go"), [] { throw Error("справа"); });
    click(*form, "go");
    rightClick(*form, "go");
    EXPECT_THAT(desktop.takeMessages(), testing::ElementsAre("слева", "справа"));
}

TEST_F(WorkspaceTest, KeysMeanTheSameUnderARussianLayout)
{
    QWidget* form = openForm({});
    int accepted = 0;
    shortcut(desktop, form, QKeySequence("Ctrl+W"), [&] { ++accepted; });
    fill(*form, "text", "цй");
    // Ц, Й and Ф sit on the keys W, Q and A. Both forms of Ctrl+W count, giving 2, and the Ctrl+Q
    // mark outlasts Alt+4 but not the Ctrl+Ф that selects the text.
    press(*form, "Ctrl+Ц, Ctrl+W, Ctrl+Й, Alt+4");
    EXPECT_EQ(accepted, 2);
    EXPECT_TRUE(workspace.lastKeyWasCtrlQ());
    press(*form, "Ctrl+Ф");
    EXPECT_EQ(find<QLineEdit>(*form, "text").selectedText(), "цй");
    EXPECT_FALSE(workspace.lastKeyWasCtrlQ());
}

TEST_F(WorkspaceTest, EnterPressesTheFocusedButtonOfAForm)
{
    int pressed = 0;
    QWidget* form = openForm([&] { ++pressed; });
    // The two buttons add 1 and 10, so 11 proves one press of each; a doubled press would give 12
    // or 21.
    QToolButton* tool = toolButton(desktop, form, "tool", {}, "Печать", [&] { pressed += 10; });
    form->layout()->addWidget(tool);
    tool->setFocusPolicy(Qt::TabFocus);
    for (const char* button : {"go", "tool"}) {
        find(*form, button).setFocus();
        press(*form, "Return");
        QTest::qWait(200); // the press shows, as with Space, before it acts
    }
    EXPECT_EQ(pressed, 11);
    // In a field Enter stays the field's.
    find(*form, "text").setFocus();
    press(*form, "Return");
    // Waiting as long as before gives a delayed press time to show up in the count.
    QTest::qWait(200);
    EXPECT_EQ(pressed, 11);
}

TEST_F(WorkspaceTest, AWindowThatOnlyClosesItsOwnWayHasNoCloseButton)
{
    QWidget* form = openForm({});
    EXPECT_TRUE(form->parentWidget()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    auto* own = new QWidget;
    // Qt::CustomizeWindowHint turns off the default title bar hints, so the title is asked for
    // without a close button or system menu.
    own->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    workspace.open(own);
    settle();
    // The style draws the close button of a frame that has a system menu.
    EXPECT_FALSE(own->parentWidget()->windowFlags().testAnyFlags(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
}

} // namespace

} // namespace kelmgz::test

namespace kelmgz::test {

TEST(WaitingNotice, OnlyEscRefusesAndAModifierKeyAloneIsNoAnswer)
{
    QMainWindow mainWindow;
    showActive(mainWindow);
    WindowDesktop desktop(mainWindow);
    const auto answeredWith = [&](const QList<Qt::Key>& keys) {
        // The timer fires once noticeAndWait processes events. The popup is looked up again for
        // each key because an answer may already have closed it.
        QTimer::singleShot(0, [keys] {
            for (const Qt::Key key : keys) {
                QWidget* notice = QApplication::activePopupWidget();
                if (!notice)
                    return;
                QTest::keyClick(notice, key);
            }
        });
        return desktop.noticeAndWait("Внесение изменений в структуру базы");
    };
    EXPECT_TRUE(answeredWith({Qt::Key_Return}));
    // Had a modifier counted as an answer, the result would be true before Esc was reached.
    EXPECT_FALSE(answeredWith({Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Escape}));
    EXPECT_TRUE(answeredWith({Qt::Key_Shift, Qt::Key_Space}));
}

TEST(SplitterDivision, AStoredPositionOutsideTheSplitterGoesToTheMiddle)
{
    QSplitter splitter(Qt::Horizontal);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setChildrenCollapsible(false);
    splitter.resize(1000, 100);
    // Each pair is a stored position and the expected first size out of 1000. Zero takes the given
    // 30 percent, 250 is kept, and 1000, 5000 and -20 fall to the middle.
    const QList<std::pair<int, int>> cases{{0, 300}, {250, 250}, {1000, 500}, {5000, 500}, {-20, 500}};
    for (const auto& [position, first] : cases) {
        divide(splitter, position, 30);
        EXPECT_NEAR(splitter.sizes().first(), first, 2) << position;
    }
}

} // namespace kelmgz::test
