/*
 * Keeps one text box on the current text cell of the grids it serves. The grid's signals drive it:
 * a header double click goes to toggle(), a move to follow(), and changed data to load(). The cell
 * is held as record number and column, and its position is looked up at each load and store.
 * toggle() and follow() commit first, since commit() writes to the cell those members still name.
 */
#include "classes/ui/long_text_box.h"

#include "classes/ui/formgrid.h"
#include "platform/desktop/desktop.h"

#include <QScopedValueRollback>

namespace kelmgz {

namespace {

constexpr int longestShortText = 50;

/// 0 when the current column is no character field.
int currentTextWidth(const formgrid& grid)
{
    const GridColumn* column = grid.currentColumn();
    const Field* field = column ? column->fieldIn(grid.model().table()->layout()) : nullptr;
    return field && field->type == FieldType::Character ? field->width : 0;
}

} // namespace

LongTextBox::LongTextBox(Desktop& desktop, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_desktop(desktop)
{
    setObjectName("Edit2");
    setTabChangesFocus(true);
    hide();
}

void LongTextBox::serve(formgrid& grid)
{
    connect(&grid, &formgrid::headerDoubleClicked, this, [this, &grid] { toggle(grid); });
    connect(&grid, &formgrid::currentChanged, this, [this, &grid] {
        if (!isHidden())
            follow(grid);
    });
    connect(&grid.model(), &GridModel::dataChanged, this, [this, &grid] {
        if (m_grid == &grid && !document()->isModified())
            load();
    });
    connect(&grid.model(), &GridModel::modelAboutToBeReset, this, [this, &grid] {
        if (m_grid == &grid) {
            m_grid = nullptr;
            load();
        }
    });
}

void LongTextBox::toggle(formgrid& grid)
{
    // Width 50 does not open the box, 51 does.
    if (currentTextWidth(grid) <= longestShortText || !commit())
        return;
    setVisible(isHidden());
    m_grid = nullptr;
    if (!isHidden())
        follow(grid);
}

void LongTextBox::follow(formgrid& grid)
{
    if (!commit())
        return;
    // Off the text columns the box keeps its column and follows just the record.
    if (currentTextWidth(grid) > 0) {
        m_grid = &grid;
        m_column = grid.current().column;
    }
    if (m_grid == &grid)
        m_record = grid.currentRecord();
    load();
}

void LongTextBox::load()
{
    const Cell cell = m_grid ? Cell{m_grid->model().positionOf(m_record), m_column} : Cell();
    setPlainText(cell.isValid() ? m_grid->model().look(cell).text : QString());
    setReadOnly(!cell.isValid() || !m_grid->model().isWritable(cell));
}

bool LongTextBox::commit()
{
    if (!m_grid || !document()->isModified())
        return true;
    // A call arriving while a store is running is refused, so the text is not stored twice.
    if (m_committing)
        return false;
    const QScopedValueRollback committing(m_committing, true);
    GridModel& model = m_grid->model();
    const Cell cell{model.positionOf(m_record), m_column};
    const bool stored = guarded(m_desktop, [&] {
        // A cell holds one line: "ab", line break, "cd" is stored as "ab cd".
        if (model.isWritable(cell))
            model.store(cell, toPlainText().replace('\n', ' '));
    });
    // Loading clears the modified flag; after a refusal text and flag stay for another try.
    if (stored)
        load();
    return stored;
}

void LongTextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::MouseFocusReason || event->reason() == Qt::TabFocusReason
        || event->reason() == Qt::BacktabFocusReason)
        commit();
}

} // namespace kelmgz
