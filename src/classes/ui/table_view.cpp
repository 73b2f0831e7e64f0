/*
 * Shows one table in a grid with a toolbar of its own and holds the caller in run() until the
 * window has closed. The constructor wires the grid, the keys and the browsing tools; the opener
 * adds further tools and sets mayClose and whenShown before run(). finish() notes the wanted exit
 * and closes the window, closeEvent() accepts or refuses, and run() returns the exit that was
 * accepted. Signals of the grid and its panes keep the navigation buttons and the freeze spinner
 * up to date.
 */
#include "classes/ui/table_view.h"

#include "base/session.h"
#include "classes/ui/grid_tools.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QMainWindow>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

namespace kelmgz {

namespace {

using ViewExport = std::function<void(TableView&)>;

// connectViewExport() leaves its function on the workspace under this name, and each view reads it
// while it is constructed.
constexpr auto exportProperty = "viewExport";
constexpr int rereadMilliseconds = 20'000;
constexpr int mostFrozenColumns = 9;
constexpr int fewestColumnsToFreeze = 6;

/// In the work folder of this running copy, which no other program opens.
QString layoutPath(const Session& session, const QString& layoutName)
{
    return session.folders.dfoxus + "view_" + nameFromCode(layoutName).toLower() + ".mem";
}

} // namespace

// With rlast off the layout name stays empty, which makes restoreLayout() and saveLayout() do
// nothing.
TableView::TableView(Session& session, Workspace& workspace, Table& table, ViewSetup setup)
    : m_session(session)
    , m_workspace(workspace)
    , m_grid(new formgrid(session, this))
    , m_toolbar(std::make_unique<bcbrwtoolbar>(session))
    , m_layoutName(session.rlast.isOn() ? setup.layoutName : QString())
    , m_exportTitle(setup.exportTitle.isEmpty() ? setup.title : setup.exportTitle)
    , m_fillsWorkspace(setup.fillsWorkspace)
{
    setObjectName(setup.name);
    setWindowTitle(setup.title);
    setFocusProxy(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_grid);

    if (session.rbold.isOn()) {
        QFont bold = font();
        bold.setBold(true);
        m_grid->setFont(bold);
    }
    m_grid->setObjectName("grid");
    m_grid->setSource(table, std::move(setup.columns), std::move(setup.view));
    m_grid->bindKey(Qt::CTRL | Qt::Key_W, [this] { finish(ViewExit::Accepted); });
    m_grid->bindKey(Qt::Key_Escape, [this] { finish(ViewExit::Abandoned); });
    // Goes through the toolbar, so the key does nothing while the button is disabled, and an open
    // entry is committed first.
    m_grid->bindKey(Qt::CTRL | Qt::Key_F, [this] { m_toolbar->run(Tool::Find); });
    offerBrowsing();
    connect(m_grid, &formgrid::currentChanged, this, &TableView::buttonrefresh);
    connect(&m_grid->panes(), &GridPanes::arranged, this, &TableView::refreshFreezeSpinner);
    // The signals report only later changes, so the first state is set here.
    buttonrefresh();
}

// The toolbar goes with the members, the grid only afterwards with the children of the base class.
// A signal in between would reach buttonrefresh() with no toolbar to work on.
TableView::~TableView()
{
    // The grid outlives the toolbar by a moment.
    m_grid->disconnect(this);
    m_grid->panes().disconnect(this);
}

void TableView::offer(Tool tool, Handler handler)
{
    // Passed on bare: wrapped in the lambda below it would count as a handler and enable the
    // button.
    if (!handler) {
        m_toolbar->offer(tool, {});
        return;
    }
    m_toolbar->offer(tool, [this, handler = std::move(handler)] {
        // When the entry cannot be stored, the tool does not run and the entry stays open.
        if (!m_grid->commitEntry())
            return;
        // Before the handler, so that a handler which moves the focus itself has the last word.
        m_grid->setFocus();
        handler();
    });
}

void TableView::offerBrowsing()
{
    offer(Tool::Filter, [this] { filttext(m_workspace, *m_grid); });
    offer(Tool::SortDescending, [this] { toggleSort(*m_grid, SortOrder::Descending); });
    offer(Tool::SortAscending, [this] { toggleSort(*m_grid, SortOrder::Ascending); });
    offer(Tool::First, [this] { navigate(formgrid::Step::First); });
    offer(Tool::Previous, [this] { navigate(formgrid::Step::Previous); });
    offer(Tool::Last, [this] { navigate(formgrid::Step::Last); });
    offer(Tool::Next, [this] { navigate(formgrid::Step::Next); });
    offer(Tool::Find, [this] { m_grid->find(); });
    offer(Tool::Freeze, [this] { m_grid->panes().setFrozen(m_toolbar->spinner(Tool::Freeze).value()); });
    // The spinner comes and goes as the window is resized; the members after it stay where they are.
    m_toolbar->keepPlace(Tool::Freeze);

    const auto exportView = m_workspace.property(exportProperty).value<ViewExport>();
    offer(Tool::Spreadsheet, exportView ? Handler([this, exportView] { exportView(*this); }) : Handler());
    offer(Tool::Exit, [this] {
        if (m_session.desktop.confirm("Завершить просмотр данных?", "Выход"))
            finish(ViewExit::Accepted);
    });
}

void TableView::offerChoice()
{
    const auto accept = [this] { finish(ViewExit::Accepted); };
    offer(Tool::Choose, accept);
    offer(Tool::Exit, accept);
    // Bypasses the wrapper of offer(); closeEvent() commits the open entry in any case.
    connect(m_grid, &formgrid::cellDoubleClicked, this, accept);
}

void TableView::offerChanges()
{
    if (table().isReadOnly())
        return;
    m_grid->setReadOnly(false);
    m_grid->setDeletable(true);
    offer(Tool::AddRow, [this] { m_grid->appendRow(); });
    offer(Tool::Delete, [this] { m_grid->toggleDeleted(); });
    // Both keys obey the button's state, so they add nothing without the write right.
    for (const Qt::Key key : {Qt::Key_N, Qt::Key_Y})
        m_grid->bindKey(Qt::CTRL | key, [this] { m_toolbar->run(Tool::AddRow); });
}

void TableView::offerSum()
{
    offer(Tool::Sum, [this] { showSum(m_workspace, *m_grid); });
}

void TableView::offerTurn()
{
    offer(Tool::Turn, [this] {
        // The action has already flipped when its handler runs, so this is the new state.
        const bool turned = m_toolbar->isOn(Tool::Turn);
        m_grid->panes().setOneRecord(turned);
        m_toolbar->member(Tool::Turn).setIcon(icon(turned ? "many-records" : "one-record"));
        buttonrefresh();
    });
}

void TableView::setFrozen(int count)
{
    m_grid->panes().setFrozen(count);
}

void TableView::allowBrowsing(bool allowed)
{
    // Kept in a member because buttonrefresh() runs at every move and would otherwise enable the
    // navigation buttons again.
    m_browsing = allowed;
    m_toolbar->allow({Tool::Filter, Tool::SortDescending, Tool::SortAscending, Tool::Find, Tool::Spreadsheet, Tool::Sum,
                      Tool::Build, Tool::Update, Tool::Exit},
                     allowed);
    buttonrefresh();
}

void TableView::navigate(formgrid::Step step)
{
    GridModel& model = m_grid->model();
    guarded(
        m_session.desktop,
        [&] {
            // In the row layout, a view with an order of its own drops the user's sorting first,
            // so the step follows that order. A view without one keeps the sorting.
            if (model.sorting() && !model.view().order.isEmpty() && !m_grid->panes().showsOneRecord())
                model.setSorting({});
            m_grid->step(step);
        },
        "Измените текущую строку");
}

/// Keeps the navigation buttons in step with the current row.
void TableView::buttonrefresh()
{
    const bool turned = m_grid->panes().showsOneRecord();
    const int position = m_grid->current().position;
    // With 10 rows, position 0 disables First and Previous, and position 9 disables Next and Last,
    // as 9 + 1 is not below 10. In the one-record layout the position does not count.
    m_toolbar->allow({Tool::First, Tool::Previous}, m_browsing && (turned || position > 0));
    m_toolbar->allow({Tool::Next, Tool::Last}, m_browsing && (turned || position + 1 < m_grid->model().rowCount()));
}

void TableView::refreshFreezeSpinner()
{
    const GridPanes& panes = m_grid->panes();
    const int columns = static_cast<int>(panes.shownColumns().size());
    const bool needed = columns >= fewestColumnsToFreeze && panes.widthOfColumns() >= width();
    // Stays while columns are frozen, even if all would fit, so that the user can release them.
    m_toolbar->show(Tool::Freeze, needed || panes.frozen() > 0);
    QSpinBox& spinner = m_toolbar->spinner(Tool::Freeze);
    // Otherwise setting the value would come back as a change by the user and run the handler.
    const QSignalBlocker quiet(spinner);
    // At least two columns stay free: 6 columns allow 4 frozen, 12 would allow 10 but are held to
    // 9, and a single one gives 0 rather than -1. The range comes before the value, which the
    // spinner clamps to it.
    spinner.setRange(0, std::clamp(columns - 2, 0, mostFrozenColumns));
    spinner.setValue(panes.frozen());
}

void TableView::reread()
{
    try {
        // A disabled view or an open entry is left alone, so that no reload pulls the row away
        // from under the user's typing.
        if (isEnabled() && !m_grid->isEntering() && m_grid->model().isStale())
            m_grid->model().reload();
    } catch (const Error&) {
        // Nobody asked for this read; the next action of the user reports a table that stays unreadable.
    }
}

void TableView::rereadPeriodically()
{
    // The timer is a child of the view and ends with it. Every call starts another, so one call
    // per view is enough.
    auto* timer = new QTimer(this);
    timer->setObjectName("reread");
    connect(timer, &QTimer::timeout, this, &TableView::reread);
    timer->start(rereadMilliseconds);
}

ViewExit TableView::run(Toolbar toolbar)
{
    // Guarded pointers, because a covered toolbar may be destroyed while this view is open. Only
    // those that were visible are noted, so a nested view brings back just what it hid. Its own
    // toolbar is docked after the loop and is not hidden by it.
    QList<QPointer<bcbrwtoolbar>> covered;
    for (auto* other : m_workspace.mainWindow().findChildren<bcbrwtoolbar*>()) {
        if (other->isVisible())
            covered.append(other);
        other->hide();
    }
    // Set up before docking, so the covered toolbars return even when a later step throws.
    const auto uncover = qScopeGuard([&] {
        m_toolbar->hide();
        for (const auto& other : covered) {
            if (other)
                other->show();
        }
    });
    if (toolbar == Toolbar::Shown)
        dockToolbar();
    restoreLayout();

    const QSize room = m_workspace.mainWindow().size();
    // A title 200 pixels wide asks for 200 * 6 / 5 + 110 = 350.
    const int titleWidth = fontMetrics().horizontalAdvance(windowTitle()) * 6 / 5 + 110;
    resize(m_fillsWorkspace ? room : sizeHint().expandedTo({titleWidth, 0}));
    // hold() does not return until the window has closed, so this is queued to run from the event
    // loop inside it.
    if (whenShown)
        QTimer::singleShot(0, this, guard(m_session.desktop, whenShown));
    m_workspace.hold(*this);

    rememberToolbarEdge();
    // Done after either exit, so an abandoned view keeps its new widths too.
    saveLayout();
    return m_exit;
}

void TableView::dockToolbar()
{
    m_workspace.addToolBar(*m_toolbar, m_session.ustgl.ustgldp);
    m_workspace.mainWindow().layout()->activate();
    // Queued, so that the edge is read once the toolbar has settled.
    connect(m_toolbar.get(), &QToolBar::topLevelChanged, this, &TableView::rememberToolbarEdge, Qt::QueuedConnection);
}

void TableView::rememberToolbarEdge()
{
    // A toolbar that was never docked has no parent and no edge to remember.
    if (!m_toolbar->parentWidget())
        return;
    const Qt::ToolBarArea edge = m_workspace.mainWindow().toolBarArea(m_toolbar.get());
    // The exchange returns the previous edge, so the file is written only when the edge differs:
    // top to left saves, top to top does not.
    if (edge != Qt::NoToolBarArea && std::exchange(m_session.ustgl.ustgldp, edge) != edge)
        m_session.ustgl.save(m_session.folders.dfoxus);
}

void TableView::finish(ViewExit exit)
{
    m_wantedExit = exit;
    close();
}

void TableView::closeEvent(QCloseEvent* event)
{
    // Taken out at once, so that a refused Ctrl+W does not turn a later close into an accepted
    // one. A close that did not come through finish() counts as abandoned.
    const ViewExit exit = std::exchange(m_wantedExit, std::nullopt).value_or(ViewExit::Abandoned);
    bool closes = false;
    // closes stays false when an Error is thrown, which keeps the window open. The entry is stored
    // first, so mayClose sees the table with it.
    guarded(m_session.desktop, [&] { closes = m_grid->commitEntry() && (!mayClose || mayClose(exit)); });
    if (closes)
        m_exit = exit;
    event->setAccepted(closes);
}

void TableView::changeEvent(QEvent* event)
{
    // The toolbar belongs to the main window, so disabling the view does not reach it by itself.
    if (event->type() == QEvent::EnabledChange)
        m_toolbar->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshFreezeSpinner();
}

void TableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The direct parent is the frame around the view, and the one above it is the room whose
    // resizing eventFilter() watches. Showing the view again adds no second filter, as Qt keeps
    // one per object.
    if (m_fillsWorkspace && parentWidget() && parentWidget()->parentWidget())
        parentWidget()->parentWidget()->installEventFilter(this);
}

/// A view that fills the workspace goes on doing so when the main window is resized or a toolbar docks elsewhere.
bool TableView::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize && parentWidget()) {
        const auto& room = *static_cast<QResizeEvent*>(event);
        // Follows only a frame that filled the room. When the room grows from 1000 by 700 to 1200
        // by 700, a frame of 1000 by 700 grows along, while one of 800 by 600 keeps its size.
        if (parentWidget()->size() == room.oldSize())
            parentWidget()->resize(room.size());
    }
    return false;
}

QString TableView::columnSignature() const
{
    QStringList fields;
    for (const GridColumn& column : m_grid->model().columns())
        fields.append(column.field);
    return fields.join(',');
}

void TableView::restoreLayout()
{
    if (m_layoutName.isEmpty())
        return;
    // Widths are kept by position, so they mean nothing for another list of columns.
    const Variables layout = Variables::load(layoutPath(m_session, m_layoutName));
    if (layout.text("columns") != columnSignature())
        return;
    m_grid->restoreLayout(layout, "grid");
    setFrozen(layout.integer("frozen"));
}

void TableView::saveLayout() const
{
    if (m_layoutName.isEmpty())
        return;
    Variables layout;
    m_grid->saveLayout(layout, "grid");
    layout.set("columns", columnSignature());
    layout.set("frozen", m_grid->panes().frozen());
    // A failed write is handled here and does not keep run() from returning its exit.
    guarded(m_session.desktop, [&] { layout.save(layoutPath(m_session, m_layoutName), Openers::ThisCopy); });
}

std::optional<Row> chooseRow(Session& session, Workspace& workspace, Table& table, ViewSetup setup, RecordNumber start)
{
    TableView view(session, workspace, table, std::move(setup));
    view.offerChoice();
    view.grid().moveToRecord(start);
    if (view.run() != ViewExit::Accepted)
        return std::nullopt;
    const std::optional<Row> row = view.grid().currentRow();
    // A row marked deleted counts as no choice, like an empty table.
    return row && !row->isDeleted() ? row : std::nullopt;
}

void editRawTable(Session& session, Workspace& workspace, Table& table, const QString& title)
{
    // Deleted rows are shown, so a row that the user marks stays in view and can be unmarked.
    TableView view(session, workspace, table,
                   {.name = "raw",
                    .title = title,
                    .columns = columnsOfFields(table.layout()),
                    .view = {.deleted = Deleted::Shown}});
    view.offerChanges();
    view.run();
}

void forgetViewLayout(const Session& session, const QString& layoutName)
{
    // A view that is still open under this name writes its layout again when it closes.
    removeFile(layoutPath(session, layoutName));
}

void connectViewExport(Workspace& workspace, const std::function<void(TableView&)>& exportView)
{
    // Reaches only views constructed afterwards; one that is already open keeps the function it
    // read.
    workspace.setProperty(exportProperty, QVariant::fromValue(exportView));
}

} // namespace kelmgz
