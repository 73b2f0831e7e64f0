#include "shell/ui/settings/fset.h"

#include "shell/ui/settings/base_page.h"
#include "shell/ui/settings/copies_page.h"
#include "shell/ui/settings/requisites_page.h"
#include "shell/ui/settings/standard_page.h"

#include <QStylePainter>
#include <QTabWidget>
#include <QTimer>

namespace kelmgz::shell {

namespace {

/// Draws the caption of the active page in bold.
class PageTabs : public QTabBar {
protected:
    QSize tabSizeHint(int index) const override
    {
        const QSize plain = QTabBar::tabSizeHint(index);
        return {plain.width() * 6 / 5, plain.height() + 4};
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        for (int index = 0; index < count(); ++index) {
            QStyleOptionTab tab;
            initStyleOption(&tab, index);
            QFont caption = font();
            caption.setBold(index == currentIndex());
            painter.setFont(caption);
            painter.drawControl(QStyle::CE_TabBarTab, tab);
        }
    }
};

class fset : public QTabWidget {
public:
    fset(Session& session, Workspace& workspace)
        : m_hold(session.blokirovka, Activity::SettingsForm)
        , m_form{session, workspace, [this] { close(); }, {}, session.rights().write}
    {
        setObjectName("fset");
        setWindowTitle("Стандартные установки");
        setTabBar(new PageTabs);
        auto* basePage = new BasePage(m_form);
        addTab(basePage, "Выбор базы данных");
        addTab(new StandardPage(m_form), "Стандартные установки");
        addTab(new RequisitesPage(m_form), "Реквизиты");
        addTab(new CopiesPage(m_form), "Сервисные функции");
        resize(900, 590);
        setMaximumWidth(1600);

        connect(this, &QTabWidget::currentChanged, this,
                guard(session.desktop, [this] { static_cast<SettingsPage*>(currentWidget())->activate(); }));
        // The first page may begin with questions, which should have the form behind them.
        QTimer::singleShot(0, this, guard(session.desktop, [basePage] { basePage->begin(); }));
    }

    /// The pages refer to the members, so they go first.
    ~fset() override
    {
        blockSignals(true);
        while (count() > 0)
            delete widget(0);
    }

    const SettingsOutcome& outcome() const { return m_form.outcome; }

private:
    LockHold m_hold;
    SettingsContext m_form;
};

} // namespace

SettingsOutcome runSettingsForm(Session& session, Workspace& workspace)
{
    fset form(session, workspace);
    workspace.hold(form);
    return form.outcome();
}

} // namespace kelmgz::shell
