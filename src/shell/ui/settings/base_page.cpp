#include "shell/ui/settings/base_page.h"

#include "base/container.h"
#include "exchange/maintenance/year_base.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/base_list.h"
#include "shell/open_base.h"
#include "shell/path_fields.h"
#include "shell/settings_table.h"
#include "shell/ui/journal_views.h"
#include "shell/ui/settings/base_list_grid.h"
#include "shell/workplace_list.h"

#include <QScopedValueRollback>
#include <QSpinBox>

namespace kelmgz::shell {

namespace {

const char* const notChosen = "База данных не выбрана или не доступна.";

/// Whether the container is there, once what a cut change left in its folder is settled: the change may have it aside.
bool isThere(const QString& container)
{
    return hasBase(folderOf(container)) && fileExists(container);
}

} // namespace

BasePage::BasePage(SettingsContext& form)
    : SettingsPage(form)
    , m_remember(!m_session.workplace.grtese)
{
    if (m_session.workplace.grgod == 0)
        m_session.workplace.grgod = QDate::currentDate().year();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeLocation());
    layout->addWidget(new QLabel("Список общих баз данных"));
    layout->addWidget(m_bases = new BaseListGrid(form, this), 1);
    layout->addLayout(buttonRow(
        {makeButton("choose", "database", "Выбрать базу данных из общего списка", [this] { chooseListedBase(); })}));
    layout->addWidget(new QLabel("Список рабочих мест"));
    layout->addWidget(m_workplaces = new SettingsGrid(m_session, 2, this), 1);

    m_umol = makeTick("grumol", "Не выводить данную форму при запуске программы", [this](bool on) {
        changeSettings(m_session.folders.dfoxus1, [=](Row& tgmem) { tgmem.set("umol", on ? 1 : 0); });
        m_session.workplace.grumol = on;
    });
    m_rememberTick = makeTick("remember", "Запомнить базу данных для выбора по умолчанию");
    m_rememberTick->setHidden(m_remember);
    layout->addWidget(m_umol);
    layout->addWidget(m_rememberTick);
    connectControls();
    showState();
}

QLayout* BasePage::makeLocation()
{
    m_tbas = makePathBox("tbas");
    m_tgod = new QSpinBox(this);
    m_tgod->setObjectName("tgod");
    m_tgod->setRange(2005, 2099);
    QPushButton* browseBase = makeButton("browseBase", "folder", "Обзор", [this] { browseForBase(); });
    browseBase->setToolTip("Выбор базы данных");
    m_tadm = makePathBox("tadm");
    m_browseAdmin = makeButton("browseAdmin", "folder", "Обзор", [this] { chooseAdminFolder(); });
    m_browseAdmin->setToolTip("Выбор папки администрирования");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Текущая база данных"), 0, 0);
    grid->addWidget(m_tbas, 0, 1);
    grid->addWidget(m_tgod, 0, 2);
    grid->addWidget(browseBase, 0, 3);
    grid->addWidget(new QLabel("Папка администрирования"), 1, 0);
    grid->addWidget(m_tadm, 1, 1, 1, 2);
    grid->addWidget(m_browseAdmin, 1, 3);
    grid->setColumnStretch(1, 1);
    return grid;
}

void BasePage::connectControls()
{
    // These two come with a change of focus, in the middle of which no question can be asked.
    connect(m_tgod, &QSpinBox::editingFinished, this, guard(m_desktop, [this] { chooseYear(); }), Qt::QueuedConnection);
    connect(m_bases, &BaseListGrid::left, this, guard(m_desktop, [this] { offerToCreateListedBase(); }),
            Qt::QueuedConnection);
    connect(m_workplaces, &formgrid::currentChanged, this, guard(m_desktop, [this] { takeWorkplace(); }));
    onRightClick(m_desktop, m_browseAdmin, [this] { showRawList(); });
    protect(m_rememberTick, [this](bool byCtrlW) {
        if (byCtrlW) {
            m_remember = m_rememberTick->isChecked();
        } else if (m_rememberTick->isChecked() != m_remember) {
            m_rememberTick->setChecked(m_remember);
            m_desktop.noticeAndWait("Нарушение права доступа");
        }
    });
}

void BasePage::begin()
{
    guarded(m_desktop, [this] { offerBaseOfTheYear(); });
    if (isVisible())
        activate();
}

void BasePage::activate()
{
    showState();
    if (folderExists(m_session.folders.puadm)) {
        guarded(m_desktop, [this] { m_bases->spbas(); });
        sprabmest();
        (m_workplaces->currentRecord() ? m_workplaces : m_bases)->setFocus();
    } else if (m_session.rights().fullRightsCode) {
        chooseAdminFolder();
    }
    if (m_session.folders.puth.isEmpty())
        browseForBase();
}

void BasePage::showState()
{
    m_tbas->setText(shownPath(m_session.folders.basebdg()));
    m_tgod->setValue(m_session.workplace.grgod);
    m_tadm->setText(shownPath(m_session.folders.puadm));
    m_browseAdmin->setEnabled(m_session.rights().fullRightsCode);
    m_umol->setChecked(m_session.workplace.grumol);
}

void BasePage::sprabmest()
{
    const QScopedValueRollback listing(m_listingWorkplaces, true);
    m_workplaces->showTable(listWorkplaces(m_session),
                            {{.field = "otdel", .caption = "Отдел", .width = 250},
                             {.field = "parol", .caption = "Пароль", .width = 130, .masked = true},
                             {.field = "pril", .caption = "Приложение", .width = 150},
                             {.field = "pri", .caption = "Примечания", .width = 285}});
    if (const RecordNumber own = findOwnWorkplace(m_session, *m_workplaces->table()))
        m_workplaces->moveToRecord(own);
}

void BasePage::takeWorkplace()
{
    const std::optional<Row> row = m_listingWorkplaces ? std::nullopt : m_workplaces->currentRow();
    if (!row || !m_form.mayChangeWorkplace)
        return;
    m_session.workplace.grparol = row->text("parol");
    m_session.workplace.grotdel = row->text("otdel");
    showState();
}

void BasePage::offerBaseOfTheYear()
{
    const int year = m_session.workplace.grgod;
    QString folder = m_session.folders.puth;
    if (folder.isEmpty())
        folder = m_session.folders.dfoxus1 + m_session.workplace.grptstru.left(1) + QString::number(year) + '/';
    if (folderExists(folder) || !m_session.rights().write)
        return;
    if (!m_desktop.confirm("База данных на " + QString::number(year) + "г. не существует. Создать?", folder,
                           Answer::Yes)) {
        m_session.folders.puth.clear();
    } else if (exchange::installYearBase(m_session, folder) == exchange::YearBase::NoPackage) {
        m_form.outcome.endsRun = true;
        m_form.close();
    } else {
        commit(folder + "gz_data.dbc", year);
    }
}

void BasePage::chooseListedBase()
{
    if (!m_bases->commitEntry() || !m_bases->currentRecord())
        return;
    const QString container = containerOf(*m_bases->currentRow(), m_bases->tdr());
    if (!isThere(container))
        createOnRequest(container);
    m_bases->clearUnreachableMark();

    const std::optional<Row> row = m_bases->currentRow();
    const int year = row ? row->text("ngod").toInt() : 0;
    if (year > 0 && row->value("dost").isEmpty() && isUsableContainer(container, m_desktop))
        commit(container, year);
    else
        m_desktop.noticeAndWait(notChosen);
}

void BasePage::offerToCreateListedBase()
{
    const std::optional<Row> row = m_bases->currentRow();
    if (!row || !row->value("dost").isEmpty() || row->value("nputh").isEmpty())
        return;
    const QString container = containerOf(*row, m_bases->tdr());
    if (!isThere(container) && createOnRequest(container, row->text("nputh").trimmed()))
        chooseListedBase();
}

bool BasePage::createOnRequest(const QString& container, const QString& questionPrefix)
{
    // A row of the shared list must not lead out of the folder of the bases, nor to a file that is no container.
    if (!isFullPath(container) || !samePath(fileNameOf(container), "gz_data.dbc")
        || !m_desktop.confirm(questionPrefix + "База данных " + shownPath(container) + " не существует. Создать?",
                              "Выбор", Answer::Yes))
        return false;
    exchange::createBase(m_session, folderOf(container), yearOfContainer(container, m_session.workplace.grgod));
    return true;
}

void BasePage::browseForBase()
{
    const Folders& folders = m_session.folders;
    const QString container =
        m_desktop.chooseFile({"Выбрать базу \\GZ_DATA.dbc",
                              folders.puth.isEmpty() ? folders.dfoxus1 : folders.basebdg(), "База данных (*.dbc)"});
    if (container.isEmpty())
        return;
    if (!hasOurCodePage(folderOf(container))) {
        m_desktop.inform("Кодовая страница файлов не равна 1251.", "Выбор прерван.");
    } else if (!isUsableContainer(container, m_desktop)) {
        m_desktop.noticeAndWait(notChosen);
    } else {
        const int year = yearOfContainer(container, m_session.workplace.grgod);
        if (!m_bases->moveToBase(container))
            m_bases->addbas(container, year);
        commit(container, year);
    }
}

void BasePage::chooseYear()
{
    const int year = m_tgod->value();
    const int working = m_session.workplace.grgod;
    m_tgod->setValue(working); // until a base of the other year is really chosen
    if (m_tgod->value() == year)
        return;

    const QString folder = exchange::folderOfYear(m_session.folders.puth, working, year);
    const QString container = folder.isEmpty() ? QString() : resolvePath(folder + "gz_data.dbc");
    if (!isThere(container)) {
        if (folder.isEmpty() || m_session.settings.vvvurm != 1 || year != working + 1) {
            m_desktop.inform("Нет базы за " + QString::number(year) + ". ", "Прерывание");
            m_tgod->setFocus();
            return;
        }
        if (!m_desktop.confirm("Создать базу данных на " + QString::number(year) + " год. ")
            || exchange::gztpsozd(m_session) != exchange::YearBase::Made)
            return;
    }
    if (m_bases->moveToBase(container) || m_bases->addbas(container, year))
        chooseListedBase();
    else
        m_desktop.noticeAndWait(notChosen);
}

void BasePage::commit(const QString& container, int year)
{
    chooseBase(m_session, container, year, m_remember || m_session.folders.puth.isEmpty());
    m_form.outcome.baseChosen = true;
    m_form.mayChangeWorkplace = m_session.rights().write;
    QMainWindow& window = m_form.workspace.mainWindow();
    window.setWindowTitle(windowCaption(m_session));
    window.setWindowState(Qt::WindowMaximized);
    showState();
    sprabmest();
    if (m_session.settings.vvvurm == 1)
        m_form.close();
}

void BasePage::chooseAdminFolder()
{
    const QString present = m_session.folders.puadm;
    const bool reachable = folderExists(present);
    if (!reachable && m_desktop.confirm("Создать папку администрирования ?", present, Answer::Yes)) {
        takeAdminFolder(makeFolder(present));
        return;
    }
    const QString picked = m_desktop.chooseFolder({"Назначить папку администрирования", present});
    if (!picked.isEmpty() && !samePath(picked, present))
        takeAdminFolder(picked);
    else if (!reachable)
        m_desktop.inform("Папка администрирования не доступна!", "Внимание!");
}

void BasePage::takeAdminFolder(const QString& folder)
{
    changeSettings(m_session.folders.dfoxus1, [&](Row& tgmem) { tgmem.set("ptadm", pathForTable(folder)); });
    m_session.folders.puadm = folder;
    m_session.folders.baseListFolder.clear();
    showState();
    m_bases->spbas();
    sprabmest();
}

void BasePage::showRawList()
{
    if (!m_form.workspace.lastKeyWasCtrlQ())
        return;
    showRawTable(m_session, m_form.workspace, Table::open(m_session.folders.fplanbas()));
    m_bases->spbas();
}

} // namespace kelmgz::shell
