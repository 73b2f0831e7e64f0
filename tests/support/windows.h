// Driving windows as a user does: controls by their object names, real clicks and keys.
// What cannot be done (a missing, hidden or disabled control) throws, which fails the test.
#pragma once

#include "platform/desktop/ui/workspace.h"
#include "support/basics.h"
#include "support/scripted_desktop.h"

#include <QMainWindow>

class QAbstractItemView;

namespace kelmgz::test {

/// The control of that name; of several, the one made last.
template <typename Control = QWidget>
Control& find(const QObject& root, const QString& name)
{
    const QList<Control*> found = root.findChildren<Control*>(name);
    if (found.isEmpty())
        throw std::runtime_error("no control named " + name.toStdString());
    return *found.last();
}

/// Lets pending events, deletions included, take effect. All the functions below end with it.
void settle();

/// `name` is a button, a tick, or an action of a toolbar or a menu.
void click(const QWidget& root, const QString& name);
void rightClick(const QWidget& root, const QString& name);
/// Whether the widget or action is shown and enabled; a menu item, with all the menus that lead to it.
bool isAvailable(const QWidget& root, const QString& name);

void clickCell(QAbstractItemView& view, int row, int column, Qt::MouseButton button = Qt::LeftButton);
void doubleClickCell(QAbstractItemView& view, int row, int column);
/// The shown texts of one column of a view.
QStringList columnTexts(const QAbstractItemView& view, int column);
/// Clicks the tab of that place in the tab bar of that name of a window; without a name, in its first tab bar.
void openTab(const QWidget& window, int place, const QString& tabs = {});
/// Clicks down a tree view from its root, by the places of the nodes, and returns the texts of the last one's
/// children.
QStringList descend(const QWidget& window, const QString& tree, const QList<int>& places);

/// Sends keys such as "Ctrl+W" or "Down, Return" to whatever has the focus in the window of `root`.
void press(const QWidget& root, const QString& keys);
/// Types any text, Russian included, into whatever has the focus.
void type(const QWidget& root, const QString& text);
/// Puts the focus into a field and types over its text; the focus stays there.
void fill(const QWidget& root, const QString& name, const QString& text);

/// What the user does in windows that hold up their caller. Queue a step before the click that opens such a window;
/// windows take the steps in the order in which they open. A window that its step leaves open is closed, and one for
/// which no step waits fails the test.
class HeldWindows : public QObject {
public:
    using Step = std::function<void(QWidget& window)>;

    explicit HeldWindows(Workspace& workspace);
    ~HeldWindows() override;

    void next(Step step) { m_steps.append(std::move(step)); }

private:
    void visit(QWidget& window);

    Workspace& m_workspace;
    QList<Step> m_steps;
};

/// The offscreen platform complains of every window that it shows.
void silenceOffscreenPlatform();

/// Shows the window at the size of a small screen and gives it the keyboard.
void showActive(QWidget& window);

/// An empty main window, for testing a window without the whole program.
struct BareWindow {
    BareWindow() { showActive(mainWindow); }

    ScriptedDesktop desktop;
    QMainWindow mainWindow;
    Workspace workspace{mainWindow};
    HeldWindows held{workspace};
};

} // namespace kelmgz::test
