#include "shell/access/ui/fadm.h"

#include "platform/desktop/ui/workspace.h"
#include "platform/files/file_system.h"
#include "shell/access/ui/user_pages.h"
#include "shell/access/ui/workplaces_page.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace kelmgz::shell {

namespace {

class AccessForm : public QWidget {
public:
    AccessForm(Session& session, Workspace& workspace)
        : m_hold(std::in_place, session.blokirovka, Activity::AccessForm)
        , m_pages(new QTabWidget)
    {
        setObjectName("fadm");
        setWindowTitle("Управление доступом");
        setWindowIcon(icon("access"));
        resize(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 30);

        m_pages->setObjectName("pages");
        m_pages->addTab(new SessionPage(session), "Текущий сеанс");
        m_pages->addTab(new RegistrationPage(session, m_cellChosen), "Регистрация");
        // Once a list of its own has been shown and closed, the form leaves the menu's registers open to the user.
        m_pages->addTab(new WorkplacesPage(session, workspace, m_cellChosen,
                                           [this] {
                                               if (m_hold)
                                                   m_hold->setLevel(LockLevel::WorkingForm);
                                           }),
                        "Рабочие места");
        // The bar is measured in bold, so the caption of the page shown never outgrows its tab.
        m_pages->tabBar()->setStyleSheet(
            "QTabBar { font-weight: bold } QTabBar::tab:!selected { font-weight: normal }");
        (new QVBoxLayout(this))->addWidget(m_pages);

        const Handler fillPage = guard(session.desktop, [this] { page().fill(); });
        connect(m_pages, &QTabWidget::currentChanged, this, fillPage);
        fillPage();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->setAccepted(page().grid().commitEntry());
        if (event->isAccepted())
            m_hold.reset();
    }

private:
    AccessPage& page() const { return *static_cast<AccessPage*>(m_pages->currentWidget()); }

    std::optional<LockHold> m_hold;
    QTabWidget* m_pages;
    bool m_cellChosen = false;
};

} // namespace

void fadm(Session& session, Workspace& workspace)
{
    if (session.blokirovka.isOpen(Activity::AccessForm))
        return;
    if (session.folders.puth.isEmpty())
        session.desktop.noticeAndWait("Нажмите кнопку стандартные установки для выбора базы.");
    else if (!fileExists(session.folders.fplanbas()))
        session.desktop.noticeAndWait("Нажмите кнопку стандартные установки для выбора папки администрирования.");
    else
        workspace.open(new AccessForm(session, workspace));
}

} // namespace kelmgz::shell
