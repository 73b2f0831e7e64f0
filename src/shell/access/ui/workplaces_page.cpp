#include "shell/access/ui/workplaces_page.h"

#include "classes/ui/table_view.h"
#include "directories/registers/ui/register_browser.h"
#include "shell/access/access_lists.h"
#include "shell/access/ui/codes_list.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace kelmgz::shell {

namespace {

/// The first two are stored; the others repeat them.
const std::pair<const char*, const char*> rightsSelectors[] = {
    {"Полный доступ", "a_d"}, {"Реестр услуг (работ)", "k_d"}, {"Реестр поставщиков услуг (работ)", "a_d"},
    {"Схема задания", "k_d"}, {"Классификаторы", "a_d"},       {"Утверждение задания", "k_d"},
};

GridColumns workplaceColumns(const Session& session)
{
    GridColumns columns{{.field = "otdel", .caption = "Подразделение", .characters = 40}, accessCodeColumn(session)};
    for (GridColumn& column : columns) {
        column.kind = CellKind::List;
        column.items = [&session, name = column.field](const Row&) { return valuesOf(session, name, name); };
    }
    return columns;
}

} // namespace

WorkplacesPage::WorkplacesPage(Session& session, Workspace& workspace, bool& cellChosen,
                               std::function<void()> listClosed)
    : EditablePage(session, "rabmest", session.tablePath("rabmest"), workplaceColumns(session), cellChosen,
                   session.rights().fullRightsPrefix)
    , m_workspace(workspace)
    , m_listClosed(std::move(listClosed))
    , m_selectorPanel(makeSelectors())
    , m_addButton(
          toolButton(session.desktop, this, "rabmestAdd", "add-row", "Новая строка", [this] { addWorkplace(); }))
{
    static_cast<QBoxLayout*>(layout())->insertWidget(1, m_selectorPanel);
    m_buttons->insertWidget(1, m_addButton);
    m_buttons->addWidget(button(session.desktop, this, "codesList", "access", "Список паролей", [this] {
        const auto closed = qScopeGuard(m_listClosed);
        showCodesList(m_session, m_workspace);
    }));
    m_buttons->addWidget(button(session.desktop, this, "departmentsList", "folder", "Список подразделений",
                                [this] { showDepartments(); }));
    m_selectorPanel->setEnabled(false);
    m_addButton->setEnabled(false);

    connect(&grid(), &formgrid::currentChanged, this, guard(session.desktop, [this] { showFlags(); }));
    connect(&grid(), &formgrid::cellRightClicked, this, guard(session.desktop, [this] { showRawTable(); }));
    onRightClick(session.desktop, this, [this] { showRawTable(); });
    grid().bindKey(Qt::CTRL | Qt::Key_N, [this] { m_addButton->click(); });
}

QWidget* WorkplacesPage::makeSelectors()
{
    auto* panel = new QWidget;
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins({});
    for (const auto& [caption, flag] : rightsSelectors) {
        const int number = static_cast<int>(m_selectors.size());
        const Selector selector{flag, number < 2, new QComboBox};
        const QString name = selector.isStored ? selector.flag : selector.flag + QString::number(number);
        selector.list->setObjectName(name);
        selector.list->addItem("Чтение");
        selector.list->setCurrentIndex(-1);
        selector.list->setToolTip("Пусто -полный доступ");
        m_selectors.append(selector);

        const int column = number % 2 * 4;
        layout->addWidget(new QLabel(caption), number / 2, column);
        layout->addWidget(selector.list, number / 2, column + 1);
        layout->addWidget(toolButton(m_session.desktop, panel, name + "Clear", "delete", "Чистка окна",
                                     [this, selector] { clearFlag(selector); }),
                          number / 2, column + 2);
        layout->setColumnStretch(column + 3, 1);
    }
    return panel;
}

void WorkplacesPage::fill()
{
    EditablePage::fill();
    if (!m_table)
        return;
    const Workplace& own = m_session.workplace;
    const auto row = m_table->first([&](const Row& row) {
        return row.text("otdel").trimmed() == own.grotdel.trimmed()
               && row.text("parol").trimmed() == own.grparol.trimmed();
    });
    if (row)
        grid().moveToRecord(row->recordNumber());
    grid().setFocus();
    m_cellChosen = true;
}

void WorkplacesPage::setEditing(bool editing)
{
    if (!editing) {
        storeFlags();
        m_cellChosen = false;
    }
    EditablePage::setEditing(editing);
    m_selectorPanel->setEnabled(editing);
    m_addButton->setEnabled(editing);
}

void WorkplacesPage::showFlags()
{
    const std::optional<Row> row = grid().currentRow();
    for (const Selector& selector : std::as_const(m_selectors))
        selector.list->setCurrentIndex(row && row->text(selector.flag) == "1" ? 0 : -1);
}

void WorkplacesPage::storeFlags()
{
    if (grid().currentRecord() == 0)
        return;
    grid().model().change(grid().currentRecord(), [this](Row& row) {
        for (const Selector& selector : std::as_const(m_selectors)) {
            if (selector.isStored)
                row.set(selector.flag, selector.list->currentIndex() == 0 ? "1" : "0");
        }
    });
    showFlags();
}

void WorkplacesPage::clearFlag(const Selector& selector)
{
    if (selector.isStored && grid().currentRecord() > 0)
        grid().model().change(grid().currentRecord(), [&](Row& row) { row.set(selector.flag, ""); });
    selector.list->setCurrentIndex(-1);
}

void WorkplacesPage::addWorkplace()
{
    if (!m_table || !grid().commitEntry())
        return;
    addBlankWorkplace(*m_table);
    grid().model().reload();
    grid().moveTo({grid().model().rowCount() - 1, 0});
    grid().setFocus();
}

void WorkplacesPage::showDepartments()
{
    const auto closed = qScopeGuard(m_listClosed);
    const LockHold hold(m_session.blokirovka, Activity::OwnRegister);
    directories::gzmprbrw(m_session, m_workspace,
                          {.table = "otdel", .pole = "otdel", .title = "Подразделения.", .forItsOwnSake = true});
}

/// The view shows the codes as they are, so it is not for everybody.
void WorkplacesPage::showRawTable()
{
    if (!m_table || !m_workspace.lastKeyWasCtrlQ() || !m_session.rights().fullRightsPrefix)
        return;
    editRawTable(m_session, m_workspace, *m_table, "Рабочие места");
    grid().model().reload();
}

} // namespace kelmgz::shell
