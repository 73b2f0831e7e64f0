/*
 * Builds controls whose handlers run under guarded(), so that exceptions it handles do not travel
 * through Qt's event loop. Actions, push buttons and tool buttons share wired(), while shortcuts
 * and right clicks wrap their handlers with guard() directly. Controls and filters belong to the
 * Qt parent they are given, but they refer to the desktop, which must outlive them.
 */
#include "platform/desktop/ui/controls.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>

namespace kelmgz {

namespace {

// Belongs to the widget it watches, so it goes together with it.
class RightClickFilter : public QObject {
public:
    RightClickFilter(QWidget* widget, Handler handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A right click can arrive as a press, a release and a context menu event. Only the
        // release runs the handler; a context menu event counts only when it came from the
        // keyboard, otherwise one click would run it twice.
        bool clicked = false;
        if (event->type() == QEvent::ContextMenu)
            clicked = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        else if (isRightButton(*event))
            clicked = event->type() == QEvent::MouseButtonRelease;
        else
            return false;
        if (clicked && static_cast<QWidget*>(watched)->isEnabled())
            m_handler();
        // The event is consumed even when nothing ran, so a disabled widget or the press alone
        // does not open another menu.
        return true;
    }

private:
    static bool isRightButton(const QEvent& event)
    {
        return (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonRelease)
               && static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
    }

    Handler m_handler;
};

// Works for any control with an object name, an icon and an enabled state. The control is also the
// context of the connection, which therefore ends with it.
template <typename Control, typename Signal>
Control* wired(Control* control, Signal signal, Desktop& desktop, const QString& objectName, const QString& iconName,
               Handler handler)
{
    control->setObjectName(objectName);
    control->setIcon(icon(iconName));
    // An empty std::function throws when called, so the control is disabled instead of connected.
    if (handler)
        QObject::connect(control, signal, control, guard(desktop, std::move(handler)));
    else
        control->setEnabled(false);
    return control;
}

} // namespace

QIcon icon(const QString& name)
{
    return name.isEmpty() ? QIcon() : QIcon(":/icons/" + name + ".svg");
}

Handler guard(Desktop& desktop, Handler handler)
{
    // The operation may destroy the control that keeps this closure, so it runs on a copy.
    return [&desktop, handler = std::move(handler)] { guarded(desktop, Handler(handler)); };
}

QAction* action(Desktop& desktop, QObject* parent, const QString& objectName, const QString& iconName,
                const QString& text, Handler handler)
{
    return wired(new QAction(text, parent), &QAction::triggered, desktop, objectName, iconName, std::move(handler));
}

QPushButton* button(Desktop& desktop, QWidget* parent, const QString& objectName, const QString& iconName,
                    const QString& text, Handler handler)
{
    return wired(new QPushButton(text, parent), &QPushButton::clicked, desktop, objectName, iconName,
                 std::move(handler));
}

QToolButton* toolButton(Desktop& desktop, QWidget* parent, const QString& objectName, const QString& iconName,
                        const QString& toolTip, Handler handler)
{
    auto* control = new QToolButton(parent);
    control->setToolTip(toolTip);
    control->setIconSize({20, 20});
    return wired(control, &QToolButton::clicked, desktop, objectName, iconName, std::move(handler));
}

void divide(QSplitter& splitter, int position, int usualPercent)
{
    const int length = splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
    // Zero stands for "no position". In a splitter 1000 pixels long with `usualPercent` 30,
    // position 0 gives 300, position 400 gives 400, and 1200 or -5 gives 500.
    const int percent = position == 0 ? usualPercent : 50;
    const int first = position > 0 && position < length ? position : length * percent / 100;
    // The handle takes its share from the second pane, so the two sizes and the handle add up to
    // the length.
    splitter.setSizes({first, length - first - splitter.handleWidth()});
}

QShortcut* shortcut(Desktop& desktop, QWidget* window, const QKeySequence& key, Handler handler)
{
    auto* control = new QShortcut(key, window);
    // Limits the key to this widget and its children, so several forms in one main window can each
    // use the same key.
    control->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(control, &QShortcut::activated, control, guard(desktop, std::move(handler)));
    return control;
}

void onRightClick(Desktop& desktop, QWidget* widget, Handler handler)
{
    // The widget owns the filter as its parent, so the pointer is not kept.
    new RightClickFilter(widget, guard(desktop, std::move(handler)));
}

} // namespace kelmgz
