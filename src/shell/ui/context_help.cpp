#include "shell/ui/context_help.h"

#include "classes/ui/help_panel.h"

#include <QMainWindow>

namespace kelmgz::shell {

ContextHelp::ContextHelp(Session& session, Workspace& workspace)
    : m_session(session)
    , m_workspace(workspace)
{
}

void ContextHelp::toggle(const QString& key, QWidget* host)
{
    if (m_host) {
        HelpPanel* open = helpPanelOf(*m_host);
        m_host.clear();
        if (open && open->isVisible()) {
            open->close();
            return;
        }
    }
    QWidget* form = host ? host : m_workspace.activeWindow();
    QWidget* target = form ? form : m_workspace.mainWindow().centralWidget();
    const QString name = key.isEmpty() ? (form ? form->objectName() : QString("_screen")) : key;
    if (ihelp(m_session, name, 1, 1, *target, target->width() - 1, target->height() - 1))
        m_host = target;
}

} // namespace kelmgz::shell
