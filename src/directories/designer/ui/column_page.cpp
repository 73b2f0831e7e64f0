/*
 * Shows the column lines of a scheme in a grid and lets the user edit, insert, remove and export
 * them. The lines are a working copy in m_lines: the grid edits its table, and nothing reaches the
 * scheme row until the owner's save handler calls writeTo(). Each toolbar command first commits
 * the cell being edited, so it works on the lines as the user sees them. Two flags record the
 * edits: one for unsaved lines, which load() clears, and one for a needed rebuild, which stays
 * set.
 */
#include "directories/designer/ui/column_page.h"

#include "classes/ui/table_view.h"
#include "directories/designer/line_columns.h"
#include "output/generator/report_generator.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace kelmgz::directories {

ColumnPage::ColumnPage(Session& session, Workspace& workspace, const Scheme& scheme, const Owner& owner)
    : m_session(session)
    , m_workspace(workspace)
    , m_lines(scheme)
    , m_grid(new formgrid(session, this))
{
    m_grid->setObjectName("qsxem");
    m_grid->setSource(m_lines.table(), lineColumns(scheme.vkl_bk()));
    m_grid->setReadOnly(!session.rights().write);
    // A line with nom 5 and nomn 4 is italic; with nomn 0 it is both italic and struck out.
    m_grid->model().setRowStyle([](const Row& line, CellStyle& style) {
        style.struckOut = line.integer("nomn") == 0;
        style.italic = line.integer("nomn") != line.integer("nom");
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeButtons(owner));
    layout->addWidget(m_grid, 1);
    setFocusProxy(m_grid);

    // Both flags only ever rise here: a later edit of another field must not withdraw the need to
    // rebuild that "tip" or "l_d" has raised.
    connect(m_grid, &formgrid::changed, this, [this](RecordNumber, const QString& field) {
        m_changed = true;
        m_needsRebuild |= field == "tip" || field == "l_d";
    });
    connect(m_grid, &formgrid::currentChanged, this, &ColumnPage::enableButtons);
    enableButtons();
}

// The grid is a child widget, deleted by the base class after the members are gone. The signals
// are cut first, so that clearing the grid runs no handler of this page.
ColumnPage::~ColumnPage()
{
    // The grid outlives the lines by a moment.
    m_grid->disconnect(this);
    m_grid->clear();
}

// The handler runs only if the grid accepts the pending entry; a refused entry cancels the command
// and leaves the focus in the grid.
QToolButton* ColumnPage::addButton(QLayout& row, const QString& name, const QString& icon, const QString& tip,
                                   Handler handler)
{
    QToolButton* added = toolButton(m_session.desktop, this, name, icon, tip, [this, handler = std::move(handler)] {
        m_grid->setFocus();
        if (m_grid->commitEntry())
            handler();
    });
    row.addWidget(added);
    return added;
}

QLayout* ColumnPage::makeButtons(const Owner& owner)
{
    auto* row = new QHBoxLayout;
    m_insert = addButton(*row, "insertColumn", "add-row", "Добавить запись.", [this] { insertLine(); });
    onRightClick(m_session.desktop, m_insert, [this] { showWorkTable(); });
    // Checking the button remembers the current line as it is at that moment; unchecking forgets
    // it. insertLine() uses the pattern once and releases the button.
    m_copy = addButton(*row, "cop", "carry", "Перенос значений в новую строку",
                       [this] { m_remembered = m_copy->isChecked() ? m_grid->currentRow() : std::nullopt; });
    m_copy->setCheckable(true);
    m_remove = addButton(*row, "removeColumn", "delete", "Удалит  запись.", [this] { removeLine(); });
    row->addSpacing(12);
    addButton(*row, "freeze", "columns", "Закрепить колонки на экране", [this] {
        m_grid->panes().setFrozen(m_grid->panes().frozen() > 0 ? 0 : 2);
    })->setCheckable(true);
    addButton(*row, "Bcexl", "spreadsheet", "Передать в Excel",
              [this, title = owner.exportTitle] { exportLines(title); });
    onRightClick(m_session.desktop, addButton(*row, "Bcust", "layout", "Сохранить установки", owner.saveLayout),
                 owner.eraseLayout);
    row->addStretch();

    // This button is not made by addButton(), so it has to commit the entry itself; otherwise the
    // cell being typed would be missing from the save.
    const Handler save = [this, save = owner.save] {
        m_grid->setFocus();
        if (m_grid->commitEntry())
            save();
    };
    row->addWidget(button(m_session.desktop, this, "saveColumns", "save", "Записать",
                          m_session.rights().write ? save : Handler()));
    return row;
}

// The rebuild flag is left as it is, because fgz_calc::saveColumns() reads it after this call to
// choose its message.
void ColumnPage::load(const Scheme& scheme)
{
    m_lines = ColumnLines(scheme);
    m_grid->model().reload();
    m_copy->setChecked(false);
    m_remembered.reset();
    m_changed = false;
}

// The changed flag stays, since edits of the lines may still be unsaved.
void ColumnPage::takeFormulas(const Scheme& scheme)
{
    m_lines.takeFormulas(scheme);
    m_grid->model().reload();
}

void ColumnPage::insertLine()
{
    m_lines.insertBefore(m_grid->currentRecord(), m_remembered);
    m_copy->setChecked(false);
    m_remembered.reset();
    restructured();
    // The cursor is placed last, after restructured() has reloaded the model.
    m_grid->moveToField("im");
}

void ColumnPage::removeLine()
{
    m_lines.remove(m_grid->currentRecord());
    restructured();
}

void ColumnPage::restructured()
{
    m_changed = m_needsRebuild = true;
    m_grid->model().reload();
}

// The title is taken by value because remove() changes it in place: "List +" is exported as
// "List".
void ColumnPage::exportLines(QString title)
{
    GridContent content = m_grid->content();
    // The export drops the rows that a column of this name marks; here the mark is about a column in print.
    for (ShownColumn& shown : content.columns) {
        if (shown.column.field == "iskl_exl")
            shown.column = {.field = "unprinted", .caption = shown.column.caption, .compute = [](const Row& line) {
                                return line.value("iskl_exl");
                            }};
    }
    output::quickReport(m_session, {output::grid_exl(content), title.remove(" +"), "qsxem"});
}

void ColumnPage::showWorkTable()
{
    Table& lines = m_lines.table();
    TableView(m_session, m_workspace, lines,
              {.name = "qsxem", .title = "qsxem", .columns = columnsOfFields(lines.layout())})
        .run();
}

// A read-only grid asks with record 0 in place of its current line.
void ColumnPage::enableButtons()
{
    const RecordNumber line = m_grid->isReadOnly() ? 0 : m_grid->currentRecord();
    m_insert->setEnabled(m_lines.canInsertBefore(line));
    m_remove->setEnabled(m_lines.canRemove(line));
}

} // namespace kelmgz::directories
