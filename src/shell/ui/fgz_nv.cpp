/*
 * Shows the first-run checklist, whose items open registers, service functions, the founder's
 * import and the workbench. An item is enabled once the codes in m_codes that it needs are known.
 * Items run through run(), which calls evaluate() afterwards, so a code gained or lost in one
 * register at once switches the items that depend on it. A lock hold marks the checklist as open
 * until it is destroyed or hands over to the workbench.
 */
#include "shell/ui/fgz_nv.h"

#include "base/lock_level.h"
#include "classes/ui/help_panel.h"
#include "directories/registers/ui/register_browser.h"
#include "exchange/packages/founder_import.h"
#include "platform/desktop/ui/workspace.h"
#include "platform/files/paths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelmgz::shell {

namespace {

const char* const instruction = "  Выполните по порядку, перечисленные ниже пункты.\n"
                                "  Номер и наименование пункта соответствуют меню.\n"
                                "  Кнопка с вопросом содержит инструкцию.\n"
                                "  Следующий пункт будет доступен после ввода \n"
                                "обязательной информации в предыдущих пунктах.\n"
                                "  После выполнения последнего задания установите\n"
                                "режим:Не выводить на экран при входе в прграмму";

// Scroll bars are off and the height is fixed, so lines must match the text or its end is hidden.
// The seven-line instruction at a line spacing of 16 gets 7 * 16 + 12 = 124 pixels. The width is
// taken from the first line alone.
QPlainTextEdit* readOnlyText(QWidget* parent, const QString& name, const QString& text, int lines)
{
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 12);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(text.section('\n', 0, 0)) + 24);
    return box;
}

/// The checklist fills the workspace behind the register it opens, and is given back its state afterwards.
auto maximisedMeanwhile(QWidget& checklist)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(checklist.parentWidget());
    const Qt::WindowStates before = frame ? frame->windowState() : Qt::WindowNoState;
    if (frame)
        frame->showMaximized();
    // The caller must keep the returned guard in a variable, since dropping it restores the state
    // at once. The frame may be closed meanwhile, and a checklist without a frame is left alone.
    return qScopeGuard([frame = QPointer(frame), before] {
        if (frame)
            frame->setWindowState(before);
    });
}

} // namespace

// At most one checklist is open: an existing one, recognised by its object name, gets the focus
// instead.
void fgz_nv::open(Session& session, Workspace& workspace, const EntryPoints& entries)
{
    for (QWidget* window : workspace.windows()) {
        if (window->objectName() == "fgz_nv") {
            window->setFocus();
            return;
        }
    }
    workspace.open(new fgz_nv(session, workspace, entries));
}

fgz_nv::fgz_nv(Session& session, Workspace& workspace, const EntryPoints& entries)
    : m_session(session)
    , m_workspace(workspace)
    , m_entries(entries)
    , m_hold(std::make_unique<LockHold>(session.blokirovka, Activity::Checklist))
    , m_codes(readFirstCodes(session))
{
    setObjectName("fgz_nv");
    setWindowTitle("Сервис. Начальный ввод данных.");
    const Wording words = session.wording();

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    left->addWidget(readOnlyText(this, "Edit1", instruction, 7));
    auto* note = new QLabel("Заполните все отмеченные * позиции.", this);
    note->setObjectName("Label1");
    left->addWidget(note);
    addReferenceItems(*left, words);
    left->addStretch();
    addServiceItems(*right, words);
    addFormingItems(*right);
    addClosingControls(*right);
    right->addStretch();
    // Comes last, as it can only judge items that have already been added.
    evaluate();
}

void fgz_nv::addReferenceItems(QVBoxLayout& column, const Wording& words)
{
    QWidget* nsi = section(" 1 НСИ (нормативно - справочная информация)");
    column.addWidget(nsi);

    // Start of the chain: this register yields rkod_ved, which enables the services; they yield
    // rkod_gu, which together with rkod_ved enables the institutions; those yield rkod_org, which
    // with rkod_gu enables the workbench.
    addItem(
        nsi, "gspved", "3 Органы исполнительной власти (ГРБС).", Needs::Nothing, "gspved",
        [this] { completenessLoop("gspved", "ОРГАНЫ ИСПОЛНИТЕЛЬНОЙ ВЛАСТИ (ГРБС).", &FirstCodes::rkod_ved); }, true);
    // The wording is a local of the constructor, so handlers that use it keep a copy.
    addItem(nsi, "gspgu", "2 Реестр муниципальных услуг (работ)", Needs::Department, "gspgu", [this, words] {
        completenessLoop("gspgu", "РЕЕСТР " + words.gmuz_u + " УСЛУГ (РАБОТ).", &FirstCodes::rkod_gu);
    });
    addItem(nsi, "gspgru", "- группы учреждений", Needs::Department, "gspgru",
            [this] { registerView("gspgru", "kod_ved+kod", "ГРУППЫ УЧРЕЖДЕНИЙ.", true); });
    addItem(nsi, "gspku", " 1 НСИ 6 Схемы таблиц  для формирования ... ", Needs::Department, "gspku", [this, words] {
        // The code is not empty here, because the item is disabled without a department.
        fillMissingDepartment(m_session, "gspku", m_codes.rkod_ved);
        registerView("gspku", "kod+kod_ved+kod_gru+kod_org",
                     "СХЕМЫ ТАБЛИЦ ДЛЯ ФОРМИРОВАНИЯ " + words.gmuz_ogo + " ЗАДАНИЯ", false);
    });
    addItem(nsi, "gsporg", "4 Реестр муниципальных учреждений", Needs::DepartmentAndService, "gsporg", [this, words] {
        fillMissingDepartment(m_session, "gsporg", m_codes.rkod_ved);
        completenessLoop("gsporg", "РЕЕСТР " + words.gmuz_u + " УЧРЕЖДЕНИЙ.", &FirstCodes::rkod_org);
    });
    addItem(nsi, "gspkp", " 5 Категории потребителей  услуг (работ)", Needs::Nothing, "gspkp", [this, words] {
        registerView("gspkp", "kod", "КАТЕГОРИИ ПОТРЕБИТЕЛЕЙ " + words.gmuz_u + " УСЛУГ (РАБОТ).", true);
    });
    addItem(nsi, "gspnpa", " 7 Перечень НПА.", Needs::Nothing, "gspnpa",
            [this, words] { registerView("gspnpa", "kod", "ПЕРЕЧЕНЬ НПА ДЛЯ " + words.gmuz_u + " УСЛУГ.", false); });
    addItem(nsi, "gspfgz", "НСИ  1 Схема  муниципального задания ", Needs::Nothing, "gspfgz", [this, words] {
        registerView("gspfgz", "ur1+ur2+ur3+ur4+ur5+ur6+ur7+ur8+ur9", "СХЕМА " + words.gmuz_ogo + " ЗАДАНИЯ.", false);
    });
}

void fgz_nv::addServiceItems(QVBoxLayout& column, const Wording& words)
{
    QWidget* service = section(" 4. СЕРВИС (обязательные функции)");
    column.addWidget(service);
    addItem(service, "gspbas", "СЕРВИС  6 Базовые схемы таблиц  ЗАДАНИЯ... ", Needs::Nothing, "gspbas", [this, words] {
        registerView("gspbas", "kod", "БАЗОВЫЕ СХЕМЫ ТАБЛИЦ ДЛЯ ФОРМИРОВАНИЯ " + words.gmuz_ogo + " ЗАДАНИЯ", false);
    });
    addItem(service, "gzreorgd", "3 Проверка базы данных и таблиц", Needs::Nothing, "gzreorgd",
            [this] { m_entries.gzreorgd(); });
    addItem(service, "gzpstruc", "4 Корректировка структуры базы данных", Needs::Nothing, "gzpstruc",
            [this] { m_entries.gzpstruc(); });
}

void fgz_nv::addFormingItems(QVBoxLayout& column)
{
    QWidget* forming = section(" 2. ФОРМИРОВАНИЕ  МУНИЦИПАЛЬНОГО ЗАДАНИЯ");
    column.addWidget(forming);
    addItem(
        forming, "fgz", "2 Формирование муниципального задания", Needs::InstitutionAndService, "fgz",
        [this] { openWorkbench(); }, true);

    QWidget* founder = section("*** ФОРМИРОВАНИЕ ИЗ ДАННЫХ УЧРЕДИТЕЛЯ");
    column.addWidget(founder);
    founder->layout()->addWidget(readOnlyText(founder, "Edit2",
                                              "Если НСИ передана учредителем, выполните пункт *** \n"
                                              "и переходите к работе из основного меню.",
                                              2));
    addItem(
        founder, "n_import", "Импорт исходных данных из базы учредителя", Needs::Nothing, "n_import",
        [this] { importFounderBase(); }, true);
}

void fgz_nv::addClosingControls(QVBoxLayout& column)
{
    QPushButton* settings = button(m_session.desktop, this, "Command1", "settings",
                                   "            Заполните стандартные установки            ", [this] {
                                       // Comparing the base before and after works because fset()
                                       // is expected to return when the form is done. The path is
                                       // copied first, as the form may change the folders.
                                       run([this] {
                                           const QString base = m_session.folders.basebdg();
                                           m_entries.fset();
                                           // The codes stay what the user's answers made them, unless another base was
                                           // chosen: the old one's codes must not be written into it.
                                           if (!samePath(m_session.folders.basebdg(), base))
                                               m_codes = readFirstCodes(m_session);
                                       });
                                   });
    column.addWidget(settings);
    m_startSwitch = new QCheckBox("Не выводить на экран при входе в программу", this);
    m_startSwitch->setObjectName("Check1");
    // Set before the signal is connected, so that showing the stored value does not save the
    // settings.
    m_startSwitch->setChecked(m_session.ustgl.ustglfgz_nv);
    connect(m_startSwitch, &QCheckBox::toggled, this, [this](bool checked) {
        guarded(m_session.desktop, [&] {
            m_session.ustgl.ustglfgz_nv = checked;
            m_session.ustgl.save(m_session.folders.dfoxus);
        });
    });
    column.addWidget(m_startSwitch);
}

// Defined here, where LockHold is a complete type, as deleting it through a unique pointer
// requires.
fgz_nv::~fgz_nv() = default;

QWidget* fgz_nv::section(const QString& heading)
{
    auto* box = new QGroupBox(heading, this);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    return box;
}

// The section must come from section(), because its layout is cast to a vertical box without a
// check. The action is wrapped in run(), while the help button is not, since help changes no
// codes.
void fgz_nv::addItem(QWidget* section, const QString& name, const QString& caption, Needs needs, const QString& helpKey,
                     std::function<void()> action, bool closableWithHelp)
{
    auto* row = new QHBoxLayout;
    QPushButton* item =
        button(m_session.desktop, section, name, {}, caption, [this, action = std::move(action)] { run(action); });
    item->setStyleSheet("text-align: left; padding: 2px 6px;");
    QToolButton* help = toolButton(m_session.desktop, section, name + "_help", "help", "Справка",
                                   [this, helpKey, closableWithHelp] { showHelp(helpKey, closableWithHelp); });
    row->addWidget(item, 1);
    row->addWidget(help);
    static_cast<QVBoxLayout*>(section->layout())->addLayout(row);
    m_items.append({item, needs});
}

// Example: with rkod_ved filled and rkod_gu empty, Department holds and DepartmentAndService does
// not. InstitutionAndService does not ask for rkod_ved.
bool fgz_nv::isAvailable(Needs needs) const
{
    switch (needs) {
    case Needs::Nothing:
        return true;
    case Needs::Department:
        return !m_codes.rkod_ved.isEmpty();
    case Needs::DepartmentAndService:
        return !m_codes.rkod_ved.isEmpty() && !m_codes.rkod_gu.isEmpty();
    case Needs::InstitutionAndService:
        return !m_codes.rkod_org.isEmpty() && !m_codes.rkod_gu.isEmpty();
    }
    return false;
}

void fgz_nv::evaluate()
{
    for (const Item& item : std::as_const(m_items))
        item.button->setEnabled(isAvailable(item.needs));
}

void fgz_nv::run(const std::function<void()>& action)
{
    // A guard, so that the items are judged again even when the action throws.
    const auto reevaluate = qScopeGuard([this] { evaluate(); });
    action();
}

// Browses a register until the chosen row gives a complete code or the user gives up. Leaving
// without a row, or with one for which completedCode() returns nothing, empties the code even if
// it was known before. If the user then answers No, the items that need it become disabled. The
// member pointer tells which code the register supplies.
void fgz_nv::completenessLoop(const QString& table, const QString& title, QString FirstCodes::*code)
{
    const auto restore = maximisedMeanwhile(*this);
    for (;;) {
        // The switch belongs to the whole session, so it is set before each browse, and it stays
        // on afterwards.
        m_session.ust.set(true);
        directories::BrowseResult result;
        {
            // The inner block ends the hold before the question below is shown; only the browse
            // itself counts as the checklist's own register.
            const LockHold own(m_session.blokirovka, Activity::OwnRegister);
            result = directories::gzmprbrw(m_session, m_workspace, {.table = table, .pole = "kod", .title = title});
        }
        m_codes.*code = result.row ? completedCode(m_session, table, *result.row) : QString();
        if (!(m_codes.*code).isEmpty())
            return;
        const Answer answer = m_session.desktop.show({.text = "Вернуться для заполнения полей,\nотмеченных * ?",
                                                      .title = "Прерывание",
                                                      .icon = Message::Icon::Question,
                                                      .buttons = {Answer::Yes, Answer::No},
                                                      .preset = Answer::No});
        if (answer != Answer::Yes)
            return;
    }
}

// Unlike completenessLoop() it opens the register once, ignores the chosen row and changes no
// code. The known department goes along in rved and may be empty, as some items need nothing.
// Without defaultLayout the layout switch stays as the user left it.
void fgz_nv::registerView(const QString& table, const QString& key, const QString& title, bool defaultLayout)
{
    const auto restore = maximisedMeanwhile(*this);
    if (defaultLayout)
        m_session.ust.set(true);
    const LockHold own(m_session.blokirovka, Activity::OwnRegister);
    directories::gzmprbrw(m_session, m_workspace,
                          {.table = table, .pole = key, .title = title, .rved = m_codes.rkod_ved});
}

void fgz_nv::importFounderBase()
{
    const QString archive =
        m_session.desktop.chooseFile({"Архив с базой учредителя", m_session.folders.puth, "Архивы (*.zip *.ZIP)"});
    if (archive.isEmpty()) {
        m_session.desktop.stop("Архив не выбран.");
        return;
    }
    // If the import throws, the codes are not read again and the success message does not appear.
    guarded(m_session.desktop, [&] {
        exchange::importFoundersBase(m_session, archive);
        // The registers were filled from outside, as when another base is chosen: their first codes are read anew,
        // so that the items that need them become available.
        m_codes = readFirstCodes(m_session);
        m_session.desktop.inform("Выполнена запись данных.\nРеестры и схемы таблиц учредителя записаны в базу.");
    });
}

void fgz_nv::openWorkbench()
{
    // The handler is copied first, because closing may destroy the checklist and its members. The
    // hold is released next, so that the workbench does not start under the checklist's lock.
    const Handler workbench = m_entries.fgz;
    m_hold.reset();
    close();
    workbench();
}

// The flag is set only when this press will open help. With a panel already visible the press
// closes it, and until then the flag must go on describing the item whose help is shown.
void fgz_nv::showHelp(const QString& key, bool closableWithHelp)
{
    // The help button widens the checklist while the help is shown.
    if (const HelpPanel* shown = helpPanelOf(*this); !shown || !shown->isVisible())
        m_helpBlocksClosing = !closableWithHelp;
    m_entries.help(key, this);
}

void fgz_nv::closeEvent(QCloseEvent* event)
{
    // Closing is refused only while help is visible and was opened from an item that forbids it.
    const HelpPanel* panel = helpPanelOf(*this);
    if (panel && panel->isVisible() && m_helpBlocksClosing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void fgz_nv::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the panel over the whole checklist as the size changes, a hidden panel included.
    if (HelpPanel* panel = helpPanelOf(*this))
        panel->setGeometry(rect());
}

} // namespace kelmgz::shell
