#include "platform/desktop/ui/window_frame.h"

#include <QMenu>

namespace kelmgz {

WindowFrame::WindowFrame(QWidget& window)
{
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, window.maximumWidth() == QWIDGETSIZE_MAX);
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
