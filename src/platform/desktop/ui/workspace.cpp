/*
 * Puts each window into a WindowFrame inside an MDI area and tracks the open ones in m_frames, in
 * the order of opening. A frame's finished signal leads to removeFrame(), which takes it off the
 * list and hides it. open() leaves deletion to the frame, while hold() runs a nested event loop,
 * holds up the other windows and gives its window back to the caller. endRun() finishes all
 * frames, which ends those loops and makes each hold() throw RunEnding.
 */
#include "platform/desktop/ui/workspace.h"

#include "platform/desktop/ui/key_watcher.h"
#include "platform/desktop/ui/window_frame.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>

namespace kelmgz {

Workspace::Workspace(QMainWindow& mainWindow)
    : m_mainWindow(mainWindow)
    , m_area(new QMdiArea(&mainWindow))
    , m_keys(new KeyWatcher(mainWindow, this))
{
    // Otherwise the area would maximise a newly activated window whenever the previous one was
    // maximised.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_area->setBackground(QColor(0xdd, 0xe3, 0xea));
    mainWindow.setCentralWidget(m_area);
    mainWindow.setContextMenuPolicy(Qt::NoContextMenu); // right clicks on toolbars have meanings of their own
    connect(m_area, &QMdiArea::subWindowActivated, this, &Workspace::windowsChanged);
}

Workspace::~Workspace()
{
    // The windows go now, the latest first, while everything that they refer to is still there.
    blockSignals(true);
    // Deleting a frame may hide its window and so finish it; with the list empty and the frame
    // disconnected, nothing calls back into the half-destroyed workspace.
    m_frames.clear();
    const QList<QMdiSubWindow*> frames = m_area->subWindowList();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        (*frame)->disconnect(this);
        delete *frame;
    }
}

WindowFrame* Workspace::addFrame(QWidget& window, Size size)
{
    // The attribute is set once a window has been given a size explicitly; otherwise the frame's
    // size hint decides.
    const QSize asked = window.testAttribute(Qt::WA_Resized) ? window.size() : QSize();
    // Putting the window into its frame makes it forget where it wanted the focus.
    const QPointer<QWidget> firstFocus = window.focusWidget() ? window.focusWidget() : window.focusProxy();
    auto* frame = new WindowFrame(window);
    m_area->addSubWindow(frame);
    m_frames.append(frame);
    connect(frame, &WindowFrame::finished, this, [this, frame] { removeFrame(frame); });

    frame->ensurePolished();
    const QSize room = m_area->viewport()->size();
    // A window asking for 400 x 300 in a frame with margins of 4 at the sides and bottom and 24 on
    // top wants 408 x 328, then is cut to the room there is and centred.
    const QSize wanted = asked.isValid() ? asked.grownBy(frame->contentsMargins()) : frame->sizeHint();
    frame->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted.boundedTo(room), {{}, room}));
    window.show();
    // A window may close itself while it is being shown. Its frame has then already left m_frames
    // and must not be shown or activated.
    if (frame->isFinished())
        return frame;
    if (size == Size::Maximised)
        frame->showMaximized();
    else
        frame->show();
    m_area->setActiveSubWindow(frame);
    if (firstFocus)
        firstFocus->setFocus();
    emit windowsChanged();
    return frame;
}

void Workspace::removeFrame(WindowFrame* frame)
{
    m_frames.removeOne(frame);
    // Only hidden, because the frame's own finish() is still running and uses it after the signal.
    frame->hide();
    emit windowsChanged();
}

void Workspace::open(QWidget* window, Size size)
{
    WindowFrame* frame = addFrame(*window, size);
    // Also covers a window that closed during addFrame(): the frame checks at once whether it is
    // due for deletion.
    frame->deleteWhenFinished();
    if (m_ending)
        frame->finish();
}

void Workspace::hold(QWidget& window, Size size)
{
    if (m_ending)
        throw RunEnding();

    const QPointer<QWidget> focus = m_mainWindow.focusWidget();
    const QPointer<QMdiSubWindow> caller = m_area->currentSubWindow();
    // Just the frames that this call holds up. If A is open, B is held and C is held from B, the
    // call for C lists B alone; when C closes, B is released and A waits for B.
    QList<WindowFrame*> heldUp;
    for (WindowFrame* frame : std::as_const(m_frames)) {
        if (!frame->isHeldUp())
            heldUp.append(frame);
    }

    WindowFrame* frame = addFrame(window, size);
    for (WindowFrame* other : std::as_const(heldUp))
        other->setHeldUp(true);
    // For a window that has already closed, the signal is past and the loop would never quit.
    if (!frame->isFinished()) {
        QEventLoop loop;
        connect(frame, &WindowFrame::finished, &loop, &QEventLoop::quit);
        emit holding(&window);
        loop.exec();
        frame->finish(); // the loop also ends when the application quits
    }
    // The window belongs to the caller, so it is taken out before the frame, which would delete
    // it, is destroyed.
    frame->setWidget(nullptr);
    window.setParent(nullptr);
    delete frame;

    for (WindowFrame* other : std::as_const(heldUp))
        other->setHeldUp(false);
    if (m_ending)
        throw RunEnding();
    // The caller's window and the focused widget may have gone during the loop, hence the guarded
    // pointers.
    if (caller && caller->isVisible())
        m_area->setActiveSubWindow(caller);
    if (focus && focus->isVisible())
        focus->setFocus();
}

QWidget* Workspace::activeWindow() const
{
    auto* current = static_cast<WindowFrame*>(m_area->currentSubWindow());
    // The current frame can be null or held up; the window opened last then stands in.
    if (m_frames.contains(current) && !current->isHeldUp())
        return current->widget();
    return m_frames.isEmpty() ? nullptr : m_frames.last()->widget();
}

QList<QWidget*> Workspace::windows() const
{
    QList<QWidget*> windows;
    for (WindowFrame* frame : m_frames)
        windows.append(frame->widget());
    return windows;
}

void Workspace::addToolBar(QToolBar& toolBar, Qt::ToolBarArea edge)
{
    toolBar.setFloatable(false);
    m_mainWindow.addToolBar(edge, &toolBar);
    toolBar.show();
}

bool Workspace::lastKeyWasCtrlQ() const
{
    return m_keys->lastKey() == (Qt::CTRL | Qt::Key_Q);
}

Qt::Key Workspace::lastKey() const
{
    return m_keys->lastKey().key();
}

void Workspace::endRun()
{
    m_ending = true;
    // Each finish() removes the frame from the list through removeFrame(), so the list is read
    // afresh each time, the latest window first.
    while (!m_frames.isEmpty())
        m_frames.last()->finish();
}

} // namespace kelmgz
