#include "shell/access/ui/access_page.h"

#include "classes/ui/grid_tools.h"
#include "platform/files/file_system.h"

#include <QBoxLayout>
#include <QScopeGuard>
#include <QToolButton>

namespace kelmgz::shell {

GridColumn accessCodeColumn(const Session& session)
{
    return {.field = "parol", .caption = "Пароль", .masked = !session.rights().fullRightsPrefix};
}

AccessPage::AccessPage(Session& session, const QString& gridName, QString path, GridColumns columns)
    : m_session(session)
    , m_path(std::move(path))
    , m_columns(std::move(columns))
    , m_grid(new formgrid(session))
{
    m_grid->setObjectName(gridName);
    (new QVBoxLayout(this))->addWidget(m_grid, 1);
    for (int column = 0; column < m_columns.size(); ++column) {
        m_columns[column].style = [this, column](const Row&, CellStyle& style) {
            if (const auto& sort = m_grid->model().sorting(); sort && sort->column == column)
                style.background = QColor(216, 208, 200);
        };
    }
}

void AccessPage::fill()
{
    m_grid->commitEntry();
    m_grid->clear();
    m_table.reset();
    if (!fileExists(m_path))
        return;
    m_table = m_session.openFile(m_path);
    m_grid->setSource(*m_table, m_columns);
}

void AccessPage::sortByCurrentColumn()
{
    toggleSort(*m_grid, SortOrder::Ascending);
}

EditablePage::EditablePage(Session& session, const QString& gridName, QString path, GridColumns columns,
                           bool& cellChosen, bool mayEdit)
    : AccessPage(session, gridName, std::move(path), std::move(columns))
    , m_cellChosen(cellChosen)
    , m_buttons(new QHBoxLayout)
    , m_editButton(toolButton(session.desktop, this, gridName + "Edit", "edit", "Режим корректировки",
                              mayEdit ? Handler([this] { toggleEditing(); }) : Handler()))
{
    m_buttons->addWidget(m_editButton);
    m_buttons->addWidget(toolButton(session.desktop, this, gridName + "Sort", "sort-ascending",
                                    "Сортировка активной колонки", [this] { sortByCurrentColumn(); }));
    m_buttons->addStretch();
    static_cast<QBoxLayout*>(layout())->addLayout(m_buttons);

    const auto noteChoice = [this] { m_cellChosen = true; };
    connect(&grid(), &formgrid::cellClicked, this, noteChoice);
    connect(&grid(), &formgrid::currentChanged, this, noteChoice);
    grid().model().setRowStyle([this](const Row& row, CellStyle& style) {
        if (isEditing() && row.recordNumber() == grid().currentRecord())
            style.background = QColor(215, 255, 255);
    });
}

void EditablePage::fill()
{
    // Filling moves the current cell, but that is no choice of the user's.
    const auto restore = qScopeGuard([this, chosen = m_cellChosen] { m_cellChosen = chosen; });
    AccessPage::fill();
}

void EditablePage::toggleEditing()
{
    if (!isEditing() && (!m_cellChosen || !m_table))
        m_session.desktop.notice("Выберите запись.");
    else if (grid().commitEntry())
        setEditing(!isEditing());
}

void EditablePage::setEditing(bool editing)
{
    grid().setReadOnly(!editing);
    m_editButton->setIcon(icon(editing ? "save" : "edit"));
    m_editButton->setToolTip(editing ? "Запись изменений" : "Режим корректировки");
    if (editing)
        grid().setFocus();
}

} // namespace kelmgz::shell
