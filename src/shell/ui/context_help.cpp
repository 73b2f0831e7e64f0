/*
 * Shows and hides the help of the toolbar's button. toggle() closes a panel that is still visible;
 * otherwise it gathers the state of the workspace into a HelpSituation and lets chooseHelp() pick
 * the key, the host and the place. The help then appears as a panel on a form or on the main
 * window's centre, or in a window of its own. m_host remembers where it lies, so that the next
 * press can find and close it.
 */
#include "shell/ui/context_help.h"

#include "classes/ui/help_panel.h"
#include "classes/ui/table_view.h"
#include "platform/files/file_system.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSplitter>

namespace kelmgz::shell {

namespace {

/// What is open in the workspace, the window in front first.
struct Front {
    QList<QWidget*> forms;
    TableView* view = nullptr;
    bool viewInFront = false;
};

// Example: windows() gives A, B and view V, and A is active. Reversed and with A moved to the head
// the order is A, V, B, so forms holds A and B, view is V and viewInFront is false. A host named
// by the caller comes first in forms and leaves viewInFront false.
Front frontWindows(const Workspace& workspace, QWidget* host)
{
    QList<QWidget*> windows = workspace.windows();
    std::ranges::reverse(windows);
    if (QWidget* active = workspace.activeWindow()) {
        windows.removeOne(active);
        windows.prepend(active);
    }
    Front front;
    if (host)
        front.forms << host;
    else
        front.viewInFront = qobject_cast<TableView*>(workspace.activeWindow()) != nullptr;
    for (QWidget* window : std::as_const(windows)) {
        auto* view = qobject_cast<TableView*>(window);
        if (view && !front.view)
            front.view = view;
        else if (!view && window != host)
            front.forms << window;
    }
    return front;
}

/// A window of the workspace is moved and resized through its frame.
QWidget& frameOf(QWidget& window)
{
    return qobject_cast<QMdiSubWindow*>(window.parentWidget()) ? *window.parentWidget() : window;
}

/// Where the tree splitter of the workbench or of the exchange form leaves room for the help.
QPoint treeEdgeOf(const QWidget& host)
{
    for (QSplitter* splitter : host.findChildren<QSplitter*>()) {
        // handle(1) lies between the first two panes, so a splitter with fewer has no such edge.
        if (splitter->objectName().compare("y_", Qt::CaseInsensitive) == 0 && splitter->count() > 1)
            return splitter->handle(1)->mapTo(&host, QPoint(0, 0));
    }
    return {1, 1};
}

/// Keeps a window open while the help that enlarged it is shown.
class CloseBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // Ignoring the event refuses the close, and returning true keeps the host's own
        // closeEvent() from seeing it.
        event->ignore();
        return true;
    }
};

/// Enlarges the host's frame for its help, and returns what puts it back.
std::function<void()> enlarge(QWidget& host, HelpPlace place)
{
    QWidget& frame = frameOf(host);
    const QRect before = frame.geometry();
    const QSize room = frame.parentWidget() ? frame.parentWidget()->size() : 2 * before.size();
    // The doubled width stops at the parent's right edge: at x 100, 400 wide in a parent of 700,
    // the frame becomes 600 wide. Only the width is put back, so a height changed meanwhile
    // survives.
    if (place == HelpPlace::WidenedForm) {
        frame.resize(std::min(2 * before.width(), room.width() - before.x()), before.height());
        return [frame = QPointer(&frame), before] {
            if (frame)
                frame->resize(before.width(), frame->height());
        };
    }
    // Example: a frame at (100, 60) of 300 by 80 in a parent of 1000 by 700 asks for (50, 30) and
    // 600 by 1200, and is cut to 600 by 670.
    const QRect enlarged(before.x() / 2, before.y() / 2, 2 * before.width(), 15 * before.height());
    frame.setGeometry(enlarged.intersected({{}, room}));
    auto* blocker = new CloseBlocker(&host);
    host.installEventFilter(blocker);
    // Frame and blocker may be destroyed before the help closes, hence the guarded pointers.
    // Deleting the blocker also removes it as an event filter.
    return [frame = QPointer(&frame), blocker = QPointer<QObject>(blocker), before] {
        delete blocker;
        if (frame)
            frame->setGeometry(before);
    };
}

} // namespace

ContextHelp::ContextHelp(Session& session, Workspace& workspace, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_workspace(workspace)
{
    session.closeHelp = [this] { closePanel(); };
}

ContextHelp::~ContextHelp()
{
    // An empty function instead of an unset one: the session can still call it, and it no longer
    // refers to this object.
    m_session.closeHelp = [] {};
}

void ContextHelp::runMenuChoice(const QString& pad, const std::function<void()>& item)
{
    m_lastPad = pad;
    // A counter and not a flag, because a second item may start while the first still runs. The
    // guard lowers it even when the item throws.
    ++m_menuChoices;
    const auto done = qScopeGuard([this] { --m_menuChoices; });
    item();
}

void ContextHelp::closePanel()
{
    if (!m_host)
        return;
    HelpPanel* open = helpPanelOf(*m_host);
    m_host.clear();
    if (open && open->isVisible())
        open->close();
}

void ContextHelp::toggle(const QString& key, QWidget* host)
{
    if (m_host && helpPanelOf(*m_host) && helpPanelOf(*m_host)->isVisible()) {
        closePanel();
        return;
    }
    m_host.clear();

    const Front front = frontWindows(m_workspace, host);
    HelpSituation situation{.lastPad = m_lastPad,
                            .workingFormOpen = m_session.blokirovka.hasWorkingForm(),
                            .level = m_session.blokirovka.level(),
                            .context = m_session.helpContext,
                            .callerKey = key,
                            .viewInFront = front.viewInFront};
    for (const QWidget* form : front.forms)
        situation.forms << form->objectName();
    if (front.view) {
        situation.view = front.view->objectName();
        situation.viewTable = front.view->table().name();
    }

    const HelpChoice choice = chooseHelp(situation);
    if (choice.clearsContext)
        m_session.helpContext = {};
    if (choice.host == HelpHost::OwnWindow) {
        showOwnWindow(choice.key);
        return;
    }
    // Relies on chooseHelp() answering Form only when forms has an entry, and ViewSize only when
    // there is a view.
    QWidget& target = choice.host == HelpHost::Form ? *front.forms.first() : *m_workspace.mainWindow().centralWidget();
    showOnHost(choice, target, choice.place == HelpPlace::ViewSize ? front.view->size() : target.size());
}

void ContextHelp::showOnHost(const HelpChoice& choice, QWidget& host, QSize size)
{
    std::function<void()> restore;
    if (choice.place == HelpPlace::WidenedForm || choice.place == HelpPlace::EnlargedForm) {
        restore = enlarge(host, choice.place);
        // The help area has to be worked out from the enlarged host, not from the size passed in.
        size = host.size();
    }
    const QPoint treeEdge = choice.place == HelpPlace::BesideTree ? treeEdgeOf(host) : QPoint();
    const QRect area = helpArea(choice.place, size, treeEdge);
    HelpPanel* panel = ihelp(m_session, choice.key, area.x(), area.y(), host, area.width(), area.height());
    if (!panel) {
        if (restore)
            restore();
        return;
    }
    m_host = &host;
    // Single-shot, so that a panel shown again later does not bring back this outdated geometry.
    if (restore)
        connect(panel, &HelpPanel::closed, panel, restore, Qt::SingleShotConnection);
}

void ContextHelp::showOwnWindow(const QString& key)
{
    if (!fileExists(helpStorePath(m_session)))
        return;
    HelpWindow window(m_session, key);
    m_ownWindowOpen = true;
    emit ownWindowChanged();
    // Declared after the window and so run before its destructor, also on an exception. The flag
    // changes before the signal, because the toolbar's refresh() reads it at once.
    const auto enableButton = qScopeGuard([this] {
        m_host.clear();
        m_ownWindowOpen = false;
        emit ownWindowChanged();
    });
    m_host = &window;
    m_workspace.hold(window, Workspace::Size::Maximised);
}

} // namespace kelmgz::shell
