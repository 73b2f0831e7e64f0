// Makers of the controls that start operations. Their handlers run under guarded(), so an Error becomes a message
// and nothing is thrown through Qt.
#pragma once

#include "platform/desktop/desktop.h"

#include <QIcon>

class QAction;
class QPushButton;
class QShortcut;
class QSplitter;
class QToolButton;

namespace kelmgz {

using Handler = std::function<void()>;

/// One of the program's icons: data/icons/NAME.svg. No icon for an empty name.
QIcon icon(const QString& name);

/// The handler under guarded(), to connect to any signal.
Handler guard(Desktop& desktop, Handler handler);

/// For a menu or a toolbar, where `text` is the tooltip. In all three an empty handler makes a disabled control.
QAction* action(Desktop& desktop, QObject* parent, const QString& objectName, const QString& iconName,
                const QString& text, Handler handler);
QPushButton* button(Desktop& desktop, QWidget* parent, const QString& objectName, const QString& iconName,
                    const QString& text, Handler handler);
/// A button that shows only its icon.
QToolButton* toolButton(Desktop& desktop, QWidget* parent, const QString& objectName, const QString& iconName,
                        const QString& toolTip, Handler handler);

/// Gives the first of a splitter's two panes `position` pixels. Without a position it gets `usualPercent` of the
/// length, and with one that does not lie inside the splitter half of it.
void divide(QSplitter& splitter, int position, int usualPercent);

/// A key that works while the focus is inside `window`.
QShortcut* shortcut(Desktop& desktop, QWidget* window, const QKeySequence& key, Handler handler);

/// Runs the handler on a right click on the enabled widget, or on the menu key. For an action of a toolbar pass
/// `toolBar.widgetForAction(action)`.
void onRightClick(Desktop& desktop, QWidget* widget, Handler handler);

} // namespace kelmgz
