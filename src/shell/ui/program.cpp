/*
 * Carries one run from an empty main window to its end. The constructor prepares the session and
 * the ways to quit; pgz then reads the settings, connects the subsystems, opens a base and
 * installs the menu last, because the menu draws on all of these. Steps that the start can do
 * without run under `guarded`, so their failure does not stop it. giveUp ends the run and leaves
 * the nested steps by an exception.
 */
#include "shell/ui/program.h"

#include "base/memory_journal.h"
#include "base/registration.h"
#include "classes/ui/bccolor.h"
#include "exchange/archive/backups.h"
#include "output/generator/ui/formexl.h"
#include "platform/desktop/machine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/base_settings_file.h"
#include "shell/container_trial.h"
#include "shell/installation_file.h"
#include "shell/open_base.h"
#include "shell/settings_table.h"
#include "shell/table_list.h"
#include "shell/ui/budgetst.h"
#include "shell/ui/context_help.h"
#include "shell/ui/menu_gz.h"
#include "shell/work_folder.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QStatusBar>

namespace kelmgz::shell {

Program::Program(QMainWindow& window, Desktop& desktop, const QString& programFolder)
    : m_window(window)
    , m_session(desktop)
    , m_waitsTold(desktop)
    , m_workspace(window)
    , m_help(new ContextHelp(m_session, m_workspace, this))
{
    // readInstallation takes the program folder from here, so it must be set before pgz.
    m_session.folders.dfoxus1 = resolveFolder(programFolder);
    m_session.workplace.r_sys0 = loginName();
    m_session.workplace.machine = networkIdentity();

    output::connectReportGenerator(m_workspace);
    window.setWindowIcon(icon("app"));
    window.statusBar();
    window.installEventFilter(this);
    for (const char* key : {"Alt+End", "Alt+Q"})
        connect(new QShortcut(QKeySequence(key), &window), &QShortcut::activated, this, &Program::realquit);
}

Program::~Program()
{
    // The toolbar is missing when the run ended before installToolbars.
    if (m_otlbo)
        m_otlbo->rememberEdge();
}

void Program::pgz()
{
    // When giveUp has already ended the run, realquit returns at once. The checklist opens only
    // after a successful start, and only while `ustglfgz_nv` is off.
    if (!guarded(m_session.desktop, [this] { start(); }))
        realquit();
    else if (m_entries.fgz_nv && !m_session.ustgl.ustglfgz_nv)
        guarded(m_session.desktop, m_entries.fgz_nv);
}

void Program::start()
{
    readInstallation();
    installToolbars();
    openBase();
    if (!m_session.egd_cop) {
        guarded(m_session.desktop, [this] {
            // The silent reorganisation needs three things: zipcopy returned true, `egd_pro` is
            // off and the entry point is connected.
            if (exchange::zipcopy(m_session) && !m_session.egd_pro && m_entries.gzreorgdSilent)
                m_entries.gzreorgdSilent();
        });
        tryContainer();
    }
    // This waits until the base is final, since tryContainer can lead through askForBase to
    // another base and so to another `puth`.
    overlayBaseSettings(m_session.settings, m_session.folders.puth + "stadm.mem");
    // One listing serves the table list and the marks of the menu.
    QStringList tables;
    // If only the writing fails, the menu still gets the tables; if the listing fails, it is made
    // with an empty list.
    guarded(m_session.desktop, [&] {
        tables = tablesOfBase(m_session);
        writeTableList(m_session, tables);
    });
    m_window.setWindowTitle(windowCaption(m_session));
    guarded(m_session.desktop, [this] { prgbuf(m_session, "pgz", "budgetst"); });
    m_window.setMenuBar(new menu_gz(*this, m_otlbo->accessories(), tables));
}

void Program::readInstallation()
{
    const QString& programFolder = m_session.folders.dfoxus1;
    const std::optional<StoredSettings> stored = peekSettings(programFolder);
    // The claim is kept in a member, so it is held beyond start-up, until the Program is
    // destroyed.
    m_workFolderClaim = claimWorkFolder(m_session, hasPerUserFolders(stored));
    if (!m_workFolderClaim)
        giveUp();
    m_session.installation = readInstallationFile(programFolder);
    std::optional<Row> tgmem;
    guarded(m_session.desktop, [&] { tgmem = prepareSettings(m_session, stored); });
    // When preparing the settings failed, `tgmem` is empty and they are read directly from the
    // program folder.
    applySettings(m_session, tgmem ? *tgmem : readSettings(programFolder));
    adoptRegistration(m_session);
    readDailySwitches(m_session);
    m_session.ustgl = ToolbarSettings::load(m_session.folders.dfoxus);
}

void Program::installToolbars()
{
    // connectSubsystems receives the whole Program, and colotlbo() dereferences this pointer, so
    // the legend is made first. The toolbar comes after the entry points are filled.
    m_colotlbo = new bccolor(&m_window);
    m_entries = connectSubsystems(*this);
    m_otlbo = new budgetst(*this);
    m_workspace.addToolBar(*m_otlbo, m_session.ustgl.ustgldp1);
    m_workspace.addToolBar(*m_colotlbo, m_session.ustgl.ustgldp1);
    m_colotlbo->hide();
}

void Program::openBase()
{
    Folders& folders = m_session.folders;
    if (!folders.puth.isEmpty() && !folderExists(folders.puth)) {
        confirmChoosing("База данных " + folders.basebdg() + " не доступна. Выбрать базу данных?");
        folders.puth.clear();
    }
    const bool usable = isUsableContainer(folders.basebdg(), m_session.desktop);
    if (usable) {
        // Before anything reads the container, which would rebuild a damaged index without leaving a trace.
        if (!m_session.egd_cop)
            guarded(m_session.desktop, [this] { baseerr(m_session); });
        enterBase(m_session);
    }
    // A usable container is not enough: if `grumol` is still unset after enterBase, the settings
    // form opens as well.
    if (!usable || !m_session.workplace.grumol)
        askForBase();
}

void Program::askForBase()
{
    // The loop returns only with a usable container and no newly added base. A refusal or an added
    // base leaves it through giveUp, and a "yes" to the question shows the form again.
    for (;;) {
        const SettingsOutcome outcome = showSettings();
        const QString container = m_session.folders.basebdg();
        if (!isUsableContainer(container, m_session.desktop)) {
            confirmChoosing(container.toUpper() + '\n' + container
                            + "\nБаза данных не выбрана или не доступна. Выбрать базу данных?");
        } else if (outcome.baseAdded) {
            m_session.desktop.inform("База данных добавлена в общий список.\nВыполните запуск программы.");
            giveUp();
        } else {
            return;
        }
    }
}

void Program::confirmChoosing(const QString& question)
{
    if (!m_session.desktop.confirm(question, "Прерывание"))
        giveUp();
}

void Program::tryContainer()
{
    bool wanted = true;
    // A failed trial and a declined one differ: failure asks for another base and tries again,
    // while `wanted` set to false ends the run.
    while (!guarded(m_session.desktop, [&] { wanted = openContainerOnTrial(m_session); })) {
        confirmChoosing("База данных " + m_session.folders.basebdg() + " не доступна. Выбрать базу данных?");
        askForBase();
    }
    if (!wanted)
        giveUp();
}

void Program::giveUp()
{
    // The run is ended before the throw, so hasEnded() is already true wherever the exception is
    // caught.
    realquit();
    throw RunEnding();
}

SettingsOutcome Program::showSettings()
{
    const SettingsOutcome outcome = runSettingsForm(m_session, m_workspace);
    if (outcome.endsRun)
        giveUp();
    if (outcome.baseChosen)
        guarded(m_session.desktop, [this] { exchange::zipcopy(m_session); });
    return outcome;
}

void Program::realquit()
{
    // Menu, shortcut and window can each ask for the end; this test keeps `ended` from being
    // emitted again.
    if (hasEnded())
        return;
    m_workspace.endRun();
    emit ended();
}

bool Program::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || hasEnded())
        return QObject::eventFilter(watched, event);
    // Returning true below keeps the event from the window, so the acceptance set here is final.
    // After the run has ended, close events take the ordinary path above.
    event->setAccepted(m_session.blokirovka.mainWindowCanClose());
    if (event->isAccepted())
        realquit();
    else
        m_session.desktop.notice("Сначала закройте открытую форму.");
    return true;
}

} // namespace kelmgz::shell
