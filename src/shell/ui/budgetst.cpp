/*
 * Builds the main toolbar and keeps its buttons enabled or disabled to suit what is open. The
 * constructor adds the buttons in groups through addMember(), which stores a button's condition
 * beside it when it has one. A change of the lock level, an opened calendar or calculator, or a
 * change of the help's own window makes refresh() run the stored conditions again. Handlers are
 * copied from the program's entry points, so these, the workspace and the context help must be
 * ready before the toolbar is built.
 */
#include "shell/ui/budgetst.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/ui/accessories.h"
#include "shell/ui/context_help.h"
#include "shell/ui/journal_views.h"
#include "shell/ui/program.h"

namespace kelmgz::shell {

budgetst::budgetst(Program& program)
    : QToolBar("Основная панель инструментов", &program.workspace().mainWindow())
    , m_program(program)
    , m_session(program.session())
    , m_accessories(new Accessories(m_session, program.workspace().mainWindow()))
{
    setObjectName("otlbo");
    setIconSize({24, 24});
    addWorkMembers();
    addSeparator();
    addAidMembers();
    addSeparator();
    addMember("bcmailbutton1", "exchange", "Импорт. Экспорт.", program.entryPoints().fgz_ie, [this] {
        return !m_session.blokirovka.isOpen(Activity::Workbench) && !m_session.blokirovka.isOpen(Activity::ExchangeForm)
               && !m_session.blokirovka.isOpen(Activity::SettingsForm);
    });
    addMember("Bcexitbutton1", "exit", "Завершение работы", [this] {
        if (m_session.desktop.confirm("Завершить работу программы?", "Выход"))
            m_program.realquit();
    });

    // The flag is stored before refresh() because the colour button's condition reads it. The
    // lambda is a local, so the connections below capture it by copy.
    const auto refreshWith = [this](bool accessoryOpened) {
        m_accessoryOpened = accessoryOpened;
        refresh();
    };
    connect(&m_session.blokirovka, &LockLevel::changed, this, [=] { refreshWith(false); });
    connect(m_accessories, &Accessories::opened, this, [=] { refreshWith(true); });
    connect(&program.contextHelp(), &ContextHelp::ownWindowChanged, this, [this] { refresh(); });
    // Queued, so the edge is read from the event loop, once the code that emitted the signal has
    // returned.
    connect(
        this, &QToolBar::topLevelChanged, &program, [this] { rememberEdge(); }, Qt::QueuedConnection);
    // Conditions otherwise run on signals, so this call gives the buttons their first state.
    refresh();
}

void budgetst::addWorkMembers()
{
    const EntryPoints& entries = m_program.entryPoints();
    // Must stay a reference to the session's object: the conditions below hold on to it long after
    // this function has returned.
    const LockLevel& locks = m_session.blokirovka;
    Workspace& workspace = m_program.workspace();

    QAction* access = addMember("Bcadmbutton1", "access", "Управление доступом", entries.fadm, [&] {
        return !locks.isOpen(Activity::AccessForm) && !locks.isOpen(Activity::SettingsForm);
    });
    onRightClick(m_session.desktop, widgetForAction(access), [this, &workspace] {
        if (workspace.lastKeyWasCtrlQ())
            showRawTable(m_session, workspace, m_session.open("otdel", Access::Exclusive));
    });
    addMember("BCUSTBUTTON1", "settings", "Стандартные установки", entries.fset,
              [&] { return locks.level() == LockLevel::Free; });

    QAction* ust = addMember(
        "ust", "layout", "Исходные  установки НСИ", [this] { m_session.ust.toggle(); },
        [&] { return !locks.isOpen(Activity::DirectoryBrowser); });
    ust->setCheckable(true);
    // The check mark follows the switch itself, as the toolbar is not alone in setting it: the
    // first-run checklist turns it on before browsing.
    connect(&m_session.ust, &RunSwitch::changed, ust, &QAction::setChecked);

    addMember(
        "Bcprotbutton1", "journal", "Протокол корректировки заданий. Режим чтения. ",
        [this, &workspace] { showEditJournal(m_session, workspace); },
        [&] { return locks.isOpen(Activity::Workbench); });
    addMember("Bcpodpbutton1", {}, "Подписи под документами", {})->setVisible(false);
    addMember("Bcklabbutton1", {}, "Клавиши управления курсором", {})->setVisible(false);
}

void budgetst::addAidMembers()
{
    const LockLevel& locks = m_session.blokirovka;
    // A register that the user opens from the menu beside the workbench is not one of the workbench's own. The
    // workbench's scheme designer leaves the level as it is, but holds the workbench up all the same.
    const ContextHelp& help = m_program.contextHelp();
    // With the workbench open at level WorkingForm and no directory edit this is false, and help
    // stays on offer. Once a browse moves the level away from WorkingForm it is true, unless a
    // running menu item opened that browse.
    const auto workbenchBrowses = [&] {
        return locks.isOpen(Activity::Workbench)
               && (locks.level() != LockLevel::WorkingForm || locks.isOpen(Activity::DirectoryEdit))
               && !help.isMenuChoiceRunning();
    };

    addMember("Bcchelpbuttont1", "help", "Справка", m_program.entryPoints().ihelp,
              [=, &help] { return !workbenchBrowses() && !help.isOwnWindowOpen(); });
    QAction* instruction = addMember("Bccwordbutton1", "manual", "Инструкция ", [this] { openInstruction("ГМЗ.doc"); });
    onRightClick(m_session.desktop, widgetForAction(instruction), [this] {
        if (m_session.developerMode())
            openInstruction("help.doc");
    });
    addMember(
        "Bccleabutton1", "palette", "Выбор цвета фона", [this] { chooseBackground(); },
        [=, this, &locks] { return locks.hasWorkingForm() && !workbenchBrowses() && !m_accessoryOpened; });
    addSeparator();
    addMember("Bccalendar1", "calendar", "Ежедневник", [this] { m_accessories->toggleCalendar(); });
    addMember("Bcclockbutton1", "clock", "ВКЛ. \\ВЫКЛ.\\ часы", [this] {
        m_accessories->toggleClock();
    })->setCheckable(true);
    addMember("Bccalcbutton1", "calculator", "Калькулятор", [this] { m_accessories->toggleCalculator(); });
}

QAction* budgetst::addMember(const QString& name, const QString& iconName, const QString& toolTip, Handler handler,
                             Condition available)
{
    QAction* member = action(m_session.desktop, this, name, iconName, toolTip, std::move(handler));
    member->setToolTip(toolTip);
    addAction(member);
    // A member that action() left disabled, as it does for an empty entry, gets no stored
    // condition. Otherwise refresh() could switch on a button that has nothing to run.
    if (available && member->isEnabled())
        m_conditions.append({member, std::move(available)});
    return member;
}

void budgetst::refresh()
{
    for (const auto& [member, available] : std::as_const(m_conditions))
        member->setEnabled(available());
}

void budgetst::rememberEdge()
{
    const Qt::ToolBarArea edge = m_program.workspace().mainWindow().toolBarArea(this);
    // A floating toolbar has no edge to save, so the last docked one stays in the settings.
    if (isFloating() || edge == Qt::NoToolBarArea)
        return;
    m_session.ustgl.ustgldp1 = edge;
    m_session.ustgl.save(m_session.folders.dfoxus);
}

void budgetst::openInstruction(const QString& fileName) const
{
    const QString path = resolvePath(m_session.folders.dfoxus1 + fileName);
    if (!fileExists(path))
        throw Error("Нет файла инструкции " + shownPath(path) + "!");
    m_session.desktop.openDocument(path);
}

void budgetst::chooseBackground() const
{
    QWidget* form = m_program.workspace().activeWindow();
    if (!form)
        return;
    QPalette palette = form->palette();
    if (const auto colour = m_session.desktop.chooseColour(palette.color(QPalette::Window))) {
        palette.setColor(QPalette::Window, *colour);
        form->setPalette(palette);
        // Without this Qt does not paint a child widget's Window colour, and the choice would not
        // show on an embedded form.
        form->setAutoFillBackground(true);
    }
}

} // namespace kelmgz::shell
