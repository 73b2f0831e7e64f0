/*
 * Runs the panel where the user types a resolution, ticks documents and approves them or cancels
 * the act, and adds the switch that opens it. The list is a table in memory that the grid shows
 * directly, so the grid must let go of it before it is replaced or destroyed. The act lives in the
 * three input fields: moving to an approved row fills them, and rebuilding the list puts back what
 * they held. After each change in the base comes the journal entry, then the marks of the tree are
 * reread, and last the list is rebuilt from that tree.
 */
#include "workbench/approval/ui/approval_panel.h"
#include "platform/files/paths.h"

#include "base/stored_workbook.h"
#include "classes/ui/date_box.h"
#include "classes/ui/grid_panes.h"
#include "platform/files/file_system.h"
#include "platform/files/variable_file.h"
#include "platform/values/dates.h"
#include "workbench/print/assignment_print.h"
#include "workbench/service_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

constexpr auto stopTitle = "Прерывание";
constexpr auto layoutPrefix = "msosutv";

/// Two grids: the service record and a table, in edit mode. Then the option arms the transfer.
bool isTransferMode(const Form& form)
{
    return form.bench.isEditing() && form.bench.record() && form.bench.table();
}

/// Refused for the institution's only service, and for one that is approved or sent.
void armTransfer(const Form& form)
{
    Workbench& bench = form.bench;
    // Returning here leaves the transfer off, as the caller has cleared it before the call.
    if (!mayTransfer(bench))
        return;
    bench.edit.transfers = true;
    form.session.desktop.show({.text = "Выполните ДвЩелМыши по коду услуги.\nВыберите из реестра услугу для замены.\n"
                                       "Выполните запись для переноса информации.\n",
                               .title = "Перенос данных."});
}

QString journalDate(QDate date)
{
    return formatDate(date);
}

} // namespace

// One switch plays two parts: it arms the transfer while a service record and a table are being
// edited, and otherwise opens or closes the approval panel. The mode is worked out afresh at each
// use, as it changes with the open node and with editing. The callbacks keep a reference to
// `form`, so it must outlive the buttons.
void addApprovalControls(const Form& form)
{
    Workbench& bench = form.bench;
    QAction* option = form.buttons.addSwitch(
        Group::Editing,
        {.name = "Oput",
         .icon = "approved",
         .enabled =
             [&form] { return isTransferMode(form) || (form.bench.rdv().isValid() && form.bench.hasInstitution()); },
         .caption = "Принять"},
        [&form] { return isTransferMode(form) ? form.bench.edit.transfers : form.bench.panel == Panel::Approval; },
        [&form](bool on) {
            if (isTransferMode(form)) {
                // Cleared in both directions first, so that switching off is done here and a
                // refused transfer does not stay armed.
                form.bench.edit.transfers = false;
                if (on)
                    armTransfer(form);
            } else if (!on) {
                form.area.closePanel();
            } else if (form.bench.panel == Panel::None) {
                // Reached only when no panel is open; while another one is shown, the press
                // changes nothing.
                ApprovalPanel::open(form);
            }
        });
    // The caption, picture and hint follow the mode, so the user sees which of the two actions a
    // press would start.
    form.buttons.onRefresh([&form, option] {
        const bool transfer = isTransferMode(form);
        option->setIconText(transfer ? "Перенос" : "Принять");
        option->setIcon(icon(transfer ? "transfer" : "approved"));
        option->setToolTip(transfer ? "Перенос данных в другую услугу" : "Утверждение задания");
    });
    Q_UNUSED(bench);
}

void ApprovalPanel::open(const Form& form)
{
    // The panel is placed in the area before its list is read, and starts with an empty grid that
    // `rebuildList` fills.
    auto* panel = new ApprovalPanel(form);
    form.area.showPanel(Panel::Approval, panel, panel->m_grid);
    panel->rebuildList();
}

ApprovalPanel::ApprovalPanel(const Form& form)
    : m_form(form)
    , m_number(new QLineEdit(this))
    , m_actDate(new DateBox(form.session, this))
    , m_inputDate(new DateBox(form.session, this))
    , m_filter(new QComboBox(this))
    , m_grid(new formgrid(form.session, this))
    , m_part(listPart(form.bench))
{
    setObjectName("Contu");
    m_grid->setObjectName("Grid1");
    m_number->setObjectName("rnpu");
    m_number->setToolTip("Номер постановления");
    m_number->setMaxLength(20);
    m_actDate->setObjectName("rdpu");
    m_actDate->setToolTip("Дата постановления. ПрКнМыши -текущая дата.");
    m_inputDate->setObjectName("rgotov");
    m_inputDate->setToolTip("Дата ввода. ПрКнМыши -текущая дата.");
    // A date still to be given stands blank, so that nothing is approved under a date the user never gave.
    for (DateBox* box : {m_actDate, m_inputDate}) {
        box->allowBlank();
        connect(box, &DateBox::entered, this, [this] { refreshButtons(); });
        connect(box, &QDateEdit::dateChanged, this, [this] { refreshButtons(); });
    }
    // From here on the setters can call `refreshButtons` before the buttons exist; its test of
    // `m_save` covers that time.
    connect(m_number, &QLineEdit::textChanged, this, [this] { refreshButtons(); });
    m_filter->setObjectName("bcspisok");
    m_filter->setToolTip("Список документов");
    m_filter->addItems({"Все", "Принятые", "Не принятые"});
    // `activated` comes only from a choice by the user, so filling the box with its entries above
    // does not read the list.
    connect(m_filter, &QComboBox::activated, this,
            [this] { guarded(m_form.session.desktop, [this] { rebuildList(); }); });
    connect(m_grid, &formgrid::currentChanged, this, [this] { takeRowAct(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 3);
    column->addLayout(makeTopRow());
    column->addWidget(m_grid, 1);
    // On an approved node the panel starts from its act, to be cancelled or given again without retyping it; else from
    // today's input date and an act still to be given.
    const Approval& node = form.bench.approval();
    // An approved node without a valid input date gets today's, which keeps the act complete
    // enough to be cancelled.
    showAct(node.isApproved()
                ? ApprovalAct{node.npu, node.dpu, node.gotov.isValid() ? node.gotov : QDate::currentDate()}
                : ApprovalAct{{}, {}, QDate::currentDate()});
}

ApprovalPanel::~ApprovalPanel()
{
    delete m_grid; // before the list that it shows
}

QLayout* ApprovalPanel::makeTopRow()
{
    Desktop& desktop = m_form.session.desktop;
    auto* tools = new QToolBar(this);
    tools->setIconSize({20, 20});
    // `makeTopRow` must run before the constructor's `showAct`, which is what first sets these two
    // buttons to their proper state.
    m_save = action(desktop, tools, "bcsave", "save", "Записать № и дату постановления об утверждении задания",
                    [this] { approve(); });
    m_cancel = action(desktop, tools, "Command1", "undo", "Отменить № и дату постановления об утверждении задания",
                      [this] { cancel(); });
    QAction* layout = action(desktop, tools, "Bcust", "layout", "Сохранить установки", [this] { saveLayout(); });
    QAction* close = action(desktop, tools, "Bcexi", "exit", "Закрыть", [this] { m_form.area.closePanel(); });
    tools->addActions({m_save, m_cancel, layout, close});
    onRightClick(desktop, tools->widgetForAction(layout), [this] { eraseLayout(); });

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Постановление №", this));
    row->addWidget(m_number);
    row->addWidget(new QLabel("Дата ", this));
    row->addWidget(m_actDate);
    row->addWidget(new QLabel("Дата ввода", this));
    row->addWidget(m_inputDate);
    row->addStretch();
    row->addWidget(m_filter);
    row->addWidget(tools);
    return row;
}

ApprovalAct ApprovalPanel::act() const
{
    return {m_number->text().trimmed(), m_actDate->given(), m_inputDate->given()};
}

void ApprovalPanel::showAct(const ApprovalAct& act)
{
    // Each setter may refresh the buttons by its own signal, but a value equal to the old one
    // sends none, hence the explicit refresh at the end.
    m_number->setText(act.npu);
    m_actDate->give(act.dpu);
    m_inputDate->give(act.gotov);
    refreshButtons();
}

void ApprovalPanel::refreshButtons()
{
    if (!m_save)
        return;
    const bool mayWrite = m_form.session.rights().write;
    // Saving needs a complete act as well as the write right. Cancelling needs only the right
    // here, and `cancel` itself stops on an incomplete act.
    m_save->setEnabled(mayWrite && act().isComplete());
    m_cancel->setEnabled(mayWrite);
}

QString ApprovalPanel::layoutFile() const
{
    return m_form.session.folders.dfoxus + "utv.mem";
}

void ApprovalPanel::rebuildList()
{
    // Taken before the grid is touched: filling it can make a row current, and `takeRowAct` would
    // then put that row's act over what the user typed. `showAct` at the end restores it.
    const ApprovalAct typed = act();
    // The entries of the box must stand in the order of `DocumentFilter`: index 1, "Принятые", is
    // Approved. No choice gives -1, which is raised to 0, All.
    const auto filter = static_cast<DocumentFilter>(std::max(m_filter->currentIndex(), 0));
    // The grid still shows the old table, so it is emptied before the assignment below destroys
    // that table.
    m_grid->clear();
    m_documents = documentList(m_form.bench, m_part, filter);
    const QString codeCaption = listsServices(m_part) ? "Код услуги" : "Код таблицы";
    GridColumns columns{
        {.field = "vkl", .caption = "Включить", .kind = CellKind::Tick, .characters = 8, .editing = Editing::Always},
        {.field = "dv", .caption = "Дата ввода", .characters = 10},
        {.field = "im", .caption = "Данные ", .characters = 44},
        {.field = "kod", .caption = codeCaption, .characters = 10},
        {.field = "npu", .caption = "№ документа", .characters = 12},
        {.field = "dpu", .caption = "Дата документа", .characters = 10},
        {.field = "gotov", .caption = "Дата ввода документа", .characters = 10}};
    // The stored layout can be applied only after this call, when the grid has the columns to
    // which it belongs.
    m_grid->setSource(*m_documents, columns);
    m_grid->panes().setHeaderLines(2);
    if (fileExists(layoutFile()))
        m_grid->restoreLayout(Variables::load(layoutFile()), layoutPrefix);
    showAct(typed);
}

void ApprovalPanel::takeRowAct()
{
    const auto row = m_grid->currentRow();
    // A row without a number leaves the fields alone, so the user can type 12/1 and then walk
    // through open documents ticking them. Moving to a row that holds 7 replaces the typed act
    // with that of 7.
    if (row && !row->text("npu").trimmed().isEmpty())
        showAct({row->text("npu").trimmed(), row->date("dpu"), row->date("gotov")});
}

void ApprovalPanel::approve()
{
    Workbench& bench = m_form.bench;
    Desktop& desktop = m_form.session.desktop;
    const ApprovalAct typed = act();
    // The selection is matched by scope to find the institution's name for the question; without a
    // match the approval stops.
    const auto institution = std::ranges::find(bench.institutions(), bench.selection(), &InstitutionNode::scope);
    if (!typed.isComplete() || !m_documents || m_documents->recordCount() == 0
        || institution == bench.institutions().end()) {
        desktop.stop("Не определены параметры.", stopTitle);
        return;
    }
    // These are the rows as ticked now; ticked rows held by another number have already dropped
    // out, so the result can be empty although the user ticked something.
    const std::vector<Row> chosen = chosenDocuments(*m_documents, typed);
    if (chosen.empty()) {
        desktop.stop("Документы не выбраны", stopTitle);
        return;
    }
    const QString name = institution->im.trimmed().remove('+');
    const QString question = name + "\nДокумент № " + typed.npu + " от " + journalDate(typed.dpu) + " г.\nДата ввода "
                             + journalDate(typed.gotov) + " г.\n";
    // Nothing has been written up to this point, so declining leaves the base and the journal as
    // they were.
    if (!desktop.confirm(question, "Продолжить?"))
        return;
    const QDate latest = approveDocuments(bench, m_part, chosen, typed);
    // With versions of 1 January and 1 July, `latest` is 1 July and the January row differs from
    // it, so the form is printed with `yearToDate`. With one common date it is not.
    const bool severalDates = std::ranges::any_of(chosen, [&](const Row& row) { return row.date("dv") != latest; });
    // Comes after the approval has returned: if that throws, the journal gets no entry for an act
    // that was not written.
    journalApproval(m_form.session, bench.selection().kod_org, typed, ApprovalEvent::Approved);
    bench.setDate(latest);
    // `documentList` takes numbers and dates from the nodes of the tree and not from the base, so
    // the marks are reread before the list is rebuilt.
    bench.rereadMarks();
    // Only service records name a workbook, so approving tables of the later parts prints nothing.
    if (listsServices(m_part))
        printApproved(typed, severalDates);
    rebuildList();
}

void ApprovalPanel::printApproved(const ApprovalAct& act, bool severalDates)
{
    Workbench& bench = m_form.bench;
    Desktop& desktop = m_form.session.desktop;
    // Must be built from the same number and input date as in `approveDocuments`, since the
    // service records already carry this name.
    const QString name = act.workbookName(bench.selection().kod_org);
    // Only a session with developer views is asked; for the others printing goes on without a
    // question.
    if (m_form.session.developerViews()
        && !desktop.confirm("Выполнять формирование печатной формы в файл\n" + name, "?"))
        return;
    if (bench.forOfficialSite)
        return;
    desktop.notice("Выполняется формирование печатной формы.", 100);
    const PrintOutcome printed = printAssignment(
        bench, {.storedName = name, .approval = Approval{act.npu, act.dpu, act.gotov}, .yearToDate = severalDates});
    // The approval is already committed, so a missing file leads to a warning and not to a
    // rollback. The file itself is looked for too, as a returned path alone does not prove that it
    // was stored.
    if (printed.path.isEmpty() || !fileExists(printed.path))
        desktop.warn("Утверждение записано, но печатная форма задания не сохранена:\n"
                         + storedWorkbookPath(m_form.session, bench.selection().kod_ved, name)
                         + "\nСформируйте ее повторно: отмените и снова запишите постановление.",
                     "Внимание");
}

void ApprovalPanel::cancel()
{
    Workbench& bench = m_form.bench;
    Desktop& desktop = m_form.session.desktop;
    const ApprovalAct typed = act();
    if (!typed.isComplete() || !m_documents || m_documents->recordCount() == 0) {
        desktop.stop("Не определены параметры.", stopTitle);
        return;
    }
    const auto institution = std::ranges::find(bench.institutions(), bench.selection(), &InstitutionNode::scope);
    // An institution that is not found only leaves the name blank in the question, whereas
    // `approve` stops in that case.
    const QString name = institution == bench.institutions().end() ? QString() : institution->im.trimmed().remove('+');
    const QString question = "Отменить для \n" + name + "\nДокумент №" + typed.npu + " от " + journalDate(typed.dpu)
                             + " г.\nДата ввода " + journalDate(typed.gotov) + '\n';
    if (!desktop.confirm(question, "Продолжить?"))
        return;
    desktop.notice("Выполняется удаление печатной формы.", 100);
    // The result, whether the workbook was erased, is not used: a workbook that stays does not
    // hold up the journal entry or the new list.
    cancelDocuments(bench, m_part, *m_documents, typed);
    journalApproval(m_form.session, bench.selection().kod_org, typed, ApprovalEvent::Cancelled);
    bench.rereadMarks();
    rebuildList();
    showAct(typed);
}

void ApprovalPanel::saveLayout() const
{
    // The place of each column too, as the user may have moved it.
    Variables variables;
    // Starts from an empty set, unlike the shared layout button, so the file is replaced as a
    // whole and holds just this grid's layout.
    m_grid->saveLayout(variables, layoutPrefix);
    variables.save(layoutFile());
}

void ApprovalPanel::eraseLayout() const
{
    // Without a stored layout there is nothing to erase, and the user gets no notice. Erasing does
    // not change the grid on screen; the next rebuild simply finds no file to restore from.
    if (!fileExists(layoutFile()))
        return;
    removeFile(layoutFile());
    m_form.session.desktop.notice("Удалены текущие установки из " + shownPath(layoutFile()));
}

} // namespace kelmgz::workbench
