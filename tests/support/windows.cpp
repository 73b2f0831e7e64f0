/*
 * Finds controls by object name, checks that a user could reach them, and sends them mouse and key
 * events, letting the event loop settle after each. Keys go to whatever holds the focus at that
 * moment, an open popup before the window. Windows that hold up their caller are served from a
 * queue of steps, run by a timer from inside the caller's own waiting loop.
 */
#include "support/windows.h"

#include <QAbstractItemView>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace kelmgz::test {

namespace {

// An open popup takes the keyboard in Qt, so it comes before the window. Where nothing inside has
// the focus, the popup or window itself gets the keys.
QWidget& focusOf(const QWidget& root)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? *popup->focusWidget() : *popup;
    QWidget* window = root.window();
    return window->focusWidget() ? *window->focusWidget() : *window;
}

QToolButton* buttonOf(const QAction& action)
{
    for (QObject* user : action.associatedObjects()) {
        if (auto* button = qobject_cast<QToolButton*>(user); button && button->isVisible())
            return button;
    }
    return nullptr;
}

bool isReachable(const QAction& action)
{
    if (!action.isEnabled() || !action.isVisible())
        return false;
    // A closed menu counts when its own action can be reached, so the check climbs from a submenu
    // to its parent menu and ends at a visible, enabled widget such as the menu bar. An action
    // placed nowhere is not reachable.
    return std::ranges::any_of(action.associatedObjects(), [](QObject* user) {
        if (auto* menu = qobject_cast<QMenu*>(user))
            return menu->isVisible() || isReachable(*menu->menuAction());
        auto* widget = qobject_cast<QWidget*>(user);
        return widget && widget->isVisible() && widget->isEnabled();
    });
}

bool isUsable(const QObject& control)
{
    if (auto* action = qobject_cast<const QAction*>(&control))
        return isReachable(*action);
    auto* widget = qobject_cast<const QWidget*>(&control);
    return widget && widget->isVisible() && widget->isEnabled();
}

QObject& usable(const QWidget& root, const QString& name)
{
    QObject& control = find<QObject>(root, name);
    if (!isUsable(control))
        throw std::runtime_error(name.toStdString() + " is hidden or disabled");
    return control;
}

// The control must be an action or a widget, which usable() has made sure of. An action with a
// visible tool button is clicked there; without one, a left click triggers it directly and a right
// click does nothing.
void clickControl(QObject& control, Qt::MouseButton button)
{
    auto* action = qobject_cast<QAction*>(&control);
    if (QWidget* widget = action ? buttonOf(*action) : qobject_cast<QWidget*>(&control)) {
        // A stretched tick reacts only on its mark and its text.
        const bool isTick = widget->inherits("QCheckBox") || widget->inherits("QRadioButton");
        QTest::mouseClick(widget, button, {}, isTick ? QPoint(6, widget->height() / 2) : widget->rect().center());
    } else if (button == Qt::LeftButton) {
        action->trigger();
    }
    settle();
}

QPoint centreOf(QAbstractItemView& view, int row, int column)
{
    const QModelIndex cell = view.model()->index(row, column);
    if (!cell.isValid())
        throw std::runtime_error("no cell " + std::to_string(row) + ", " + std::to_string(column));
    // Scrolling comes first, since the rectangle of a cell out of view lies outside the viewport
    // and a click there would miss.
    view.scrollTo(cell);
    return view.visualRect(cell).center();
}

/// Only the press is sent: the widget may be gone before the key would be released.
void sendKey(const QWidget& root, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // The focus is looked up anew for every key, so in "Down, Return" the second key follows
    // wherever the first one moved it.
    QTest::simulateEvent(&focusOf(root), true, key, modifiers, text, false);
    settle();
}

} // namespace

void settle()
{
    QApplication::processEvents();
    // processEvents() alone does not carry out deleteLater() here, so deferred deletions are sent
    // explicitly; the second round handles what they posted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void click(const QWidget& root, const QString& name)
{
    clickControl(usable(root, name), Qt::LeftButton);
}

void rightClick(const QWidget& root, const QString& name)
{
    clickControl(usable(root, name), Qt::RightButton);
}

bool isAvailable(const QWidget& root, const QString& name)
{
    return isUsable(find<QObject>(root, name));
}

void clickCell(QAbstractItemView& view, int row, int column, Qt::MouseButton button)
{
    QTest::mouseClick(view.viewport(), button, {}, centreOf(view, row, column));
    settle();
}

void doubleClickCell(QAbstractItemView& view, int row, int column)
{
    clickCell(view, row, column);
    // The centre is worked out again because the first click may have scrolled the view or changed
    // its layout.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(view, row, column));
    settle();
}

QStringList columnTexts(const QAbstractItemView& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts.append(view.model()->index(row, column).data().toString());
    return texts;
}

void openTab(const QWidget& window, int place, const QString& name)
{
    auto* tabs = window.findChild<QTabBar*>(name);
    if (!tabs)
        throw std::runtime_error("no tabs " + name.toStdString() + " in " + window.objectName().toStdString());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(place).center());
    settle();
}

QStringList descend(const QWidget& window, const QString& tree, const QList<int>& places)
{
    auto& view = find<QTreeView>(window, tree);
    QModelIndex node = view.model()->index(0, 0);
    for (const int place : places)
        node = view.model()->index(place, 0, node);
    // For a tree view this also expands the parents of the node. The single click falls on the
    // last node, and its children are read only after settling, so a model that fills itself on
    // the click has done so. With no places, the root is the node.
    view.scrollTo(node);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(node).center());
    settle();
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(node); ++row)
        texts << view.model()->index(row, 0, node).data().toString();
    return texts;
}

void press(const QWidget& root, const QString& keys)
{
    const QWidget& window = *root.window();
    for (const QString& name : keys.split(", ")) {
        const QKeyCombination key = QKeySequence(name)[0];
        // Qt's codes below Key_Escape are characters, so "A" is sent with the text "a", while
        // "Down" and "Ctrl+A" carry no text.
        const bool prints = key.key() < Qt::Key_Escape && key.keyboardModifiers() == Qt::NoModifier;
        sendKey(window, key.key(), prints ? QString(QChar(key.key())).toLower() : QString(), key.keyboardModifiers());
    }
}

void type(const QWidget& root, const QString& text)
{
    // Qt names letter keys by their capitals: "я" goes out with the code of "Я" and the text "я".
    for (const QChar character : text)
        sendKey(root, character.toUpper().unicode(), character, {});
}

void fill(const QWidget& root, const QString& name, const QString& text)
{
    // The name must belong to a widget, not an action. The old text is then removed by keys, so
    // the field sees an ordinary edit.
    static_cast<QWidget&>(usable(root, name)).setFocus();
    press(root, "Ctrl+A, Backspace");
    type(root, text);
}

HeldWindows::HeldWindows(Workspace& workspace)
    : m_workspace(workspace)
{
    // The zero timer lets the caller enter its waiting loop before the visit starts. With the
    // window as its context, the visit is dropped if the window is gone by then.
    connect(&workspace, &Workspace::holding, this,
            [this](QWidget* window) { QTimer::singleShot(0, window, [this, window] { visit(*window); }); });
}

HeldWindows::~HeldWindows()
{
    EXPECT_TRUE(m_steps.isEmpty()) << m_steps.size() << " expected windows never opened";
}

void HeldWindows::visit(QWidget& window)
{
    const std::string title = window.windowTitle().toStdString();
    try {
        if (m_steps.isEmpty())
            throw std::runtime_error("no step waits for this window");
        // The step leaves the queue before it runs, because it may itself open a window that takes
        // the next one.
        const Step step = m_steps.takeFirst();
        settle();
        step(window);
    } catch (const std::exception& error) {
        ADD_FAILURE() << title << ": " << error.what();
    }
    // The step may have closed and deleted the window, so its address is looked up in the list
    // before it is used; the title was read earlier for the same reason. A window that refuses to
    // close would go on holding its caller, so the run is ended.
    if (m_workspace.windows().contains(&window) && !window.close()) {
        ADD_FAILURE() << title << ": the window refuses to close";
        m_workspace.endRun();
    }
}

void silenceOffscreenPlatform()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith("This plugin does not support"))
            std::cerr << text.toStdString() << '\n';
    });
}

void showActive(QWidget& window)
{
    window.resize(1366, 730);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace kelmgz::test
