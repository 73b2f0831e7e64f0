#include "platform/desktop/ui/key_watcher.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

// Offers a key to the shortcuts. Qt exports it, but declares it only in a header of its test module.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* receiver, ulong timestamp, int key,
                                               Qt::KeyboardModifiers modifiers, const QString& text, bool repeated,
                                               ushort count);

namespace kelmgz {

namespace {

/// The Latin letter on the same key as a Russian one that was pressed with Ctrl or Alt; otherwise the key itself.
Qt::Key latinKey(const QKeyEvent& event)
{
    static const QString russian = "ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ";
    const bool isCommand = event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
    const qsizetype place = isCommand && event.key() <= 0xffff ? russian.indexOf(QChar(event.key()).toUpper()) : -1;
    return Qt::Key(place < 0 ? event.key() : Qt::Key_A + place);
}

bool leadsThroughMenu(const QObject* receiver, const QKeyEvent& event)
{
    const bool opensPad = event.modifiers() == Qt::AltModifier && event.key() >= Qt::Key_1 && event.key() <= Qt::Key_4;
    return opensPad || qobject_cast<const QMenu*>(receiver) || qobject_cast<const QMenuBar*>(receiver)
           || QApplication::activePopupWidget();
}

bool isModifier(int key)
{
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr;
}

bool belongsTo(const QObject* object, const QWidget& window)
{
    while (object && object != &window)
        object = object->parent();
    return object;
}

/// Outside a dialog Qt leaves Enter on a focused push or tool button unanswered; the forms here are no dialogs, and a
/// user expects Enter to press the button as Space does. A dialog keeps its own rule of the default button.
QAbstractButton* buttonPressedByEnter(QObject* receiver, const QKeyEvent& event)
{
    auto* push = qobject_cast<QPushButton*>(receiver);
    QAbstractButton* button = push ? static_cast<QAbstractButton*>(push) : qobject_cast<QToolButton*>(receiver);
    const bool isEnter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!button || !isEnter || (event.modifiers() & ~Qt::KeypadModifier) || (push && push->autoDefault())
        || !button->isEnabled())
        return nullptr;
    for (QWidget* above = button->parentWidget(); above; above = above->parentWidget()) {
        if (qobject_cast<QDialog*>(above))
            return nullptr;
    }
    return button;
}

} // namespace

KeyWatcher::KeyWatcher(QWidget& mainWindow, QObject* parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

bool KeyWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const bool isPress = event->type() == QEvent::KeyPress;
    if ((!isPress && event->type() != QEvent::ShortcutOverride) || !belongsTo(watched, m_mainWindow))
        return false;

    const auto& press = static_cast<QKeyEvent&>(*event);
    const Qt::Key key = latinKey(press);
    if (!isModifier(key) && !leadsThroughMenu(watched, press))
        m_lastKey = QKeyCombination(press.modifiers(), key);
    if (QAbstractButton* button = isPress ? buttonPressedByEnter(watched, press) : nullptr) {
        button->animateClick();
        return true;
    }
    if (!isPress || key == press.key())
        return false;

    if (!qt_sendShortcutOverrideEvent(watched, press.timestamp(), key, press.modifiers(), {}, false, 1)) {
        QKeyEvent latin(QEvent::KeyPress, key, press.modifiers());
        QApplication::sendEvent(watched, &latin);
    }
    return true;
}

} // namespace kelmgz
