// The inside of the main window: where every subsystem shows its windows and toolbars.
#pragma once

#include "platform/desktop/ui/controls.h"

#include <QObject>

class QMainWindow;
class QMdiArea;
class QToolBar;

namespace kelmgz {

class KeyWatcher;
class WindowFrame;

/// A window is any QWidget; its title, icon and size hint are used, and close() on it closes its frame. It can refuse
/// to close by ignoring its close event. Hiding it counts as closing, so a QDialog's accept() and reject() work too.
/// A window with a maximum width cannot be maximised. A window whose flags are customised without a close button gets
/// a frame with a bare title.
class Workspace : public QObject {
    Q_OBJECT

public:
    enum class Size { Natural, Maximised };

    explicit Workspace(QMainWindow& mainWindow);
    ~Workspace() override;

    QMainWindow& mainWindow() const { return m_mainWindow; }

    /// Shows a working form beside the others. The workspace owns it and deletes it when it closes.
    void open(QWidget* window, Size size = Size::Natural);
    /// Shows a window and returns when it has closed. Meanwhile the windows that were open take no input, while the
    /// menu and the toolbars stay live. Throws RunEnding when the run ends first.
    void hold(QWidget& window, Size size = Size::Natural);

    QWidget* activeWindow() const;
    /// In the order of opening.
    QList<QWidget*> windows() const;

    /// Docks the toolbar at an edge until it is destroyed.
    void addToolBar(QToolBar& toolBar, Qt::ToolBarArea edge);

    /// Whether the last key pressed, modifiers and menu navigation apart, was Ctrl+Q: it arms the hidden maintenance
    /// views.
    bool lastKeyWasCtrlQ() const;
    Qt::Key lastKey() const;

    /// Closes every window without asking and makes every hold() throw.
    void endRun();
    bool isEnding() const { return m_ending; }

signals:
    /// A window opened, closed or became the active one.
    void windowsChanged();
    /// hold() has shown the window and is about to wait for it.
    void holding(QWidget* window);

private:
    WindowFrame* addFrame(QWidget& window, Size size);
    void removeFrame(WindowFrame* frame);

    QMainWindow& m_mainWindow;
    QMdiArea* m_area;
    KeyWatcher* m_keys;
    QList<WindowFrame*> m_frames; ///< of the open windows
    bool m_ending = false;
};

} // namespace kelmgz
