#include "platform/desktop/ui/window_frame.h"

#include <QMenu>

namespace kelmgz {

WindowFrame::WindowFrame(QWidget& window)
{
    // A window that only closes in its own way says so by leaving the close button out of its customised flags;
    // a close button that does nothing would mislead. The style draws that button with the system menu, which any
    // other button of the title brings along, so such a window gets a bare title.
    const Qt::WindowFlags asked = window.windowFlags();
    const bool closable = !asked.testFlag(Qt::CustomizeWindowHint) || asked.testFlag(Qt::WindowCloseButtonHint);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowSystemMenuHint, closable);
    flags.setFlag(Qt::WindowCloseButtonHint, closable);
    flags.setFlag(Qt::WindowMaximizeButtonHint, closable && window.maximumWidth() == QWIDGETSIZE_MAX);
    setWindowFlags(flags);
    setWidget(&window);
    setWindowIcon(window.windowIcon());

    // The standard frame closes on Ctrl+W, which here means "accept".
    for (QAction* action : systemMenu()->actions()) {
        if (!action->shortcuts().isEmpty())
            action->setShortcut(Qt::CTRL | Qt::Key_F4);
    }
}

void WindowFrame::deleteWhenFinished()
{
    m_owned = true;
    deleteIfDue();
}

void WindowFrame::setHeldUp(bool heldUp)
{
    m_heldUp = heldUp;
    setEnabled(!heldUp);
    deleteIfDue();
}

void WindowFrame::finish()
{
    if (std::exchange(m_finished, true))
        return;
    emit finished();
    deleteIfDue();
}

void WindowFrame::deleteIfDue()
{
    if (m_owned && m_finished && !m_heldUp)
        deleteLater();
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::HideToParent)
        finish();
    return QMdiSubWindow::eventFilter(watched, event);
}

} // namespace kelmgz
