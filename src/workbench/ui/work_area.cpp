/*
 * Stacks the service record, the working table, the details, the text, the acts and a hint in one
 * splitter, and lays a panel over them when one is open. Signals of the workbench drive it: each
 * replaced part is loaded again and arrange() then decides what is visible and how high. Edits go
 * the other way, as change flags set in the workbench. The grid last entered is remembered, and
 * currentGrid() hands it to the tools.
 */
#include "workbench/ui/work_area.h"

#include "classes/ui/grid_panes.h"
#include "classes/ui/long_text_box.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

#include <QSplitter>

namespace kelmgz::workbench {
namespace {

QString variablePrefix(const formgrid& grid)
{
    return "msos" + grid.model().table()->name().toLower();
}

/// The column by which the table is sorted stands out from the others.
void markSortedColumn(GridModel& model)
{
    for (int index = 0; index < std::ssize(model.columns()); ++index) {
        model.changeColumn(index, [&model, index](GridColumn& column) {
            // The style the column had is copied before it is replaced and runs first, so the sort
            // colour wins over its background. The column is known by its index, and a second call
            // on the same columns would wrap the styles twice; showTable() calls this right after
            // setting new ones.
            column.style = [own = column.style, &model, index](const Row& row, CellStyle& style) {
                if (own)
                    own(row, style);
                if (model.sorting() && model.sorting()->column == index)
                    style.background = QColor(216, 208, 200);
            };
        });
    }
}

} // namespace

WorkArea::WorkArea(Workbench& bench, QWidget* parent)
    : QStackedWidget(parent)
    , m_bench(bench)
    , m_splitter(new QSplitter(Qt::Vertical, this))
    , m_grid1(makeGrid("Grid1"))
    , m_grid2(makeGrid("grid2"))
    , m_grid3(makeGrid("grid3"))
    , m_text(new NodeTextBox(bench, m_splitter))
    , m_acts(new ActList(bench, m_splitter))
    , m_longText(new LongTextBox(bench.session().desktop, m_splitter))
    , m_hint(new QLabel(m_splitter))
{
    addWidget(m_splitter);
    m_splitter->setChildrenCollapsible(false);
    // Starts at 1 because index 0 is Grid1, the first child of the splitter, whose height
    // arrange() works out from its rows.
    for (int index = 1; index < m_splitter->count(); ++index)
        m_splitter->setStretchFactor(index, 1);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setMargin(16);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_longText->serve(*m_grid2);
    m_grid2->panes().setHeaderLines(6);

    Desktop& desktop = bench.session().desktop;
    connect(&bench, &Workbench::recordReplaced, this, guard(desktop, [this] { showRecord(); }));
    connect(&bench, &Workbench::tableReplaced, this, guard(desktop, [this] { showTable(); }));
    connect(&bench, &Workbench::nodeOpened, this, guard(desktop, [this] { showNode(); }));
    connect(&bench, &Workbench::rowsChanged, this, guard(desktop, [this] { reloadRows(); }));
    connect(&bench, &Workbench::recordEdited, this, guard(desktop, [this] {
        m_grid1->model().refresh();
        m_acts->load();
    }));
    connect(m_grid1, &formgrid::changed, this, [this] { m_bench.edit.recordChanged = true; });
    connect(m_grid2, &formgrid::changed, this, [this] { m_bench.edit.tableChanged = true; });
    connect(m_grid2, &formgrid::cellClicked, this, guard(desktop, [this] { highlightParts(); }));
    connect(m_grid1, &formgrid::buttonClicked, this, &WorkArea::choiceRequested);
    connect(m_acts, &QAbstractItemView::pressed, this, [this] { m_onActs = true; });
    connect(m_acts, &QAbstractItemView::activated, this, [this] {
        m_onActs = true;
        emit choiceRequested();
    });
    arrange();
}

formgrid* WorkArea::makeGrid(const QString& name)
{
    auto* grid = new formgrid(m_bench.session(), m_splitter);
    grid->setObjectName(name);
    grid->hide();
    // Entering a grid makes it the target of the tools and takes that role from the list of acts.
    connect(grid, &formgrid::focused, this, [this, grid] {
        m_lastEntered = grid;
        m_onActs = false;
        emit changed();
    });
    connect(grid, &formgrid::cellDoubleClicked, this, [this, grid] {
        m_lastEntered = grid;
        m_onActs = false;
        emit choiceRequested();
    });
    return grid;
}

QList<formgrid*> WorkArea::grids() const
{
    QList<formgrid*> shown{m_grid1, m_grid2, m_grid3};
    shown.removeIf([](const formgrid* grid) { return !grid->model().table(); });
    return shown;
}

// An open panel answers with its own grid, which may be null. Otherwise it is the grid last
// entered, if that still has a table, or else the lowest one shown: details before working table
// before record. With no grid shown, value(-1) gives null.
formgrid* WorkArea::currentGrid() const
{
    if (m_panel)
        return m_panelGrid;
    const QList<formgrid*> shown = grids();
    return shown.contains(m_lastEntered) ? m_lastEntered : shown.value(shown.size() - 1);
}

void WorkArea::showRecord()
{
    m_grid1->clear();
    if (ServiceRecord* record = m_bench.record()) {
        const bool asTable = showsRecordAsTable(m_bench);
        GridPanes& panes = m_grid1->panes();
        m_grid1->setSource(record->table(), recordColumns(m_bench));
        // The header is switched on just to measure it, before the mode is applied. Without a
        // table layout the rows take that height plus 8: a header of 20 gives rows of 28.
        panes.setShowsHeader(true);
        const int captionHeight = panes.headerHeight();
        panes.setShowsHeader(asTable);
        panes.setRowHeight(asTable ? 0 : captionHeight + 8);
        restoreLayout(*m_grid1);
    }
    arrange();
}

void WorkArea::showTable()
{
    // The grid lets go of the details before m_details, which owns them, is reset.
    m_grid3->clear();
    m_details.reset();
    m_grid2->clear();
    m_longText->hide();
    m_look = {};
    if (WorkingTable* table = m_bench.table()) {
        m_grid2->setSource(table->table(), tableColumns(m_bench, m_look));
        markSortedColumn(m_grid2->model());
        const int lines = table->scheme().integer("grid_lin");
        m_grid2->panes().setVerticalLinesOnly(lines == 1 || lines == 2);
        restoreLayout(*m_grid2);
        // A newly opened table is the target of the tools at once, without a click into it.
        m_lastEntered = m_grid2;
        reloadRows();
    }
    m_grid1->model().refresh();
    arrange();
}

void WorkArea::showNode()
{
    // The layout is brought up to date even when one of the loads throws; otherwise widgets of the
    // previous node could stay in place.
    const auto arrangeAnyway = qScopeGuard([this] { arrange(); });
    m_acts->load();
    m_text->load();
    m_onActs = m_acts->isVisibleTo(this);
    m_grid1->model().refresh();
}

// Needs an open table, so rowsChanged must be sent only while there is one. The totals are looked
// for before the reload, since rows may have gained or lost them.
void WorkArea::reloadRows()
{
    m_look.hasTotals =
        m_bench.table()->table().first([](const Row& row) { return row.logical("calc_mark"); }).has_value();
    m_grid2->model().reload();
}

void WorkArea::highlightParts()
{
    const auto row = m_grid2->currentRow();
    if (!row || m_grid2->current().column != 0)
        return;
    // Clicking i_1 = 7 in a total row sets 7; a click in the first column of an ordinary row sets
    // 0. Clicks in other columns leave the mark alone.
    m_look.calk_mark_i_1 = m_grid2->currentField() == "i_1" && row->logical("calc_mark") ? row->integer("i_1") : 0;
    m_grid2->model().refresh();
}

void WorkArea::arrange()
{
    const QList<formgrid*> shown = grids();
    for (formgrid* grid : {m_grid1, m_grid2, m_grid3})
        grid->setVisible(shown.contains(grid));
    m_hint->setVisible(!m_bench.table() && !m_text->isVisibleTo(this) && !m_acts->isVisibleTo(this));
    const QString constant = m_bench.node() ? textOf(m_bench.node()->outline.row, "const") : QString();
    m_hint->setText(!constant.isEmpty() || m_bench.node() ? constant
                    : m_bench.hasInstitution()            ? "Выберите пункт задания."
                                               : "Выберите учреждение и пункт задания.");

    // The service record takes what its rows need, and the others share the rest.
    const int recordHeight =
        m_bench.record() ? m_grid1->panes().heightForRows(std::clamp(m_grid1->model().rowCount(), 1, 5)) : 0;
    // The record height covers 1 to 5 rows: an empty record still gets one, and 12 rows get five.
    QList<int> sizes{recordHeight};
    int others = 0;
    for (int index = 1; index < m_splitter->count(); ++index)
        others += !m_splitter->widget(index)->isHidden();
    // With a height of 700, a record of 100, two other visible widgets and a handle of 5, each
    // gets 600 / 2 - 5 = 295. The inner max() avoids a division by zero when nothing else is
    // visible, and the outer one keeps sizes positive.
    while (sizes.size() < m_splitter->count())
        sizes << std::max(1, (height() - recordHeight) / std::max(1, others) - m_splitter->handleWidth());
    m_splitter->setSizes(sizes);
    refresh();
}

void WorkArea::refresh()
{
    for (formgrid* grid : {m_grid1, m_grid2}) {
        // Being read-only and being in edit mode must be opposites; setReadOnly() is called only
        // when they are not.
        if (grid->isReadOnly() == m_bench.isEditing())
            grid->setReadOnly(!m_bench.isEditing());
    }
    m_text->refreshAccess();
}

bool WorkArea::commit()
{
    // Stops at the first refusal, so the entries after it stay uncommitted and the caller gets
    // false.
    return m_grid1->commitEntry() && m_grid2->commitEntry() && m_longText->commit() && m_text->commit();
}

void WorkArea::toggleWiringColumns()
{
    GridModel& model = m_grid2->model();
    for (int index = 0; index < model.columns().size() && model.rowCount() > 0; ++index) {
        if (isWiringField(model.columns()[index].field))
            model.changeColumn(index, [](GridColumn& column) { column.hidden = !column.hidden; });
    }
}

void WorkArea::showDetails(Table rows, GridColumns columns)
{
    // The old details are released by the grid before they are overwritten, and the new ones are
    // moved into the member first, because the grid is given that table and not the argument.
    m_grid3->clear();
    m_details = std::move(rows);
    m_grid3->setSource(*m_details, std::move(columns));
    arrange();
}

void WorkArea::closeDetails()
{
    m_grid3->clear();
    m_details.reset();
    arrange();
    m_grid2->setFocus();
}

void WorkArea::showPanel(workbench::Panel kind, QWidget* panel, formgrid* grid)
{
    // Has to come first: closePanel() resets the panel kind in the workbench, which would
    // otherwise wipe the new one.
    closePanel();
    m_panel = panel;
    m_panelGrid = grid;
    m_bench.panel = kind;
    setCurrentIndex(addWidget(panel));
    panel->setFocus();
    emit changed();
}

void WorkArea::closePanel()
{
    if (!m_panel)
        return;
    removeWidget(m_panel);
    m_panel->hide();
    // Deletion waits for the event loop, so a panel can be closed from one of its own handlers.
    // m_panelGrid may keep its old value, as currentGrid() reads it only while m_panel is set.
    m_panel->deleteLater();
    m_panel.clear();
    m_bench.panel = workbench::Panel::None;
    emit changed();
}

QString WorkArea::layoutFile(const formgrid& grid) const
{
    // The record's layout is kept separately for each part, the others by table alone. A record
    // table "xabc" in part "2" gives "sabc2.mem", which then passes through nameFromCode(). The
    // grid must have a table.
    const QString part = &grid == m_grid1 && m_bench.node() ? QString(m_bench.node()->part()) : QString();
    return m_bench.session().folders.dfoxus + nameFromCode('s' + grid.model().table()->name().mid(1) + part + ".mem");
}

void WorkArea::saveLayout(const formgrid& grid) const
{
    Variables variables;
    grid.saveLayout(variables, variablePrefix(grid));
    variables.save(layoutFile(grid));
}

void WorkArea::restoreLayout(formgrid& grid) const
{
    // File and prefix must be built as in saveLayout(), or the saved layout is not found.
    grid.restoreLayout(Variables::load(layoutFile(grid)), variablePrefix(grid));
}

} // namespace kelmgz::workbench
