/*
 * Builds the workbench window, with two trees beside the work area and the button row above them,
 * around one `Workbench` state. A click in a tree passes through `ButtonRow::run` to a method that
 * first closes an open panel and then changes the state; `refresh` redraws the area, the trees and
 * the mode colours from that state. Opening restores the saved splitter positions, which are
 * written back only through the layout button.
 */
#include "workbench/ui/fgz.h"

#include "platform/files/variable_file.h"
#include "workbench/approval/ui/approval_panel.h"
#include "workbench/print/ui/print_controls.h"
#include "workbench/table_commands.h"
#include "workbench/ui/trees.h"

#include <QSplitter>

namespace kelmgz::workbench {
namespace {

// An invalid colour takes the paint off again: the default palette and no background fill.
void paint(QWidget& widget, const QColor& colour)
{
    QPalette palette;
    if (colour.isValid())
        palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(colour.isValid());
}

} // namespace

void fgz::open(Session& session, Workspace& workspace, QToolBar& colotlbo)
{
    // Checked before the window exists, because its constructor already takes the lock hold.
    if (!Workbench::structureIsCurrent(session))
        throw Error("Выполните корректировку структуры БД");
    auto* window = new fgz(session, workspace, colotlbo);
    workspace.open(window, Workspace::Size::Maximised);
    // Follows `workspace.open`, so that the splitters are divided in the window as it is shown and
    // not at its initial size.
    window->restoreLayout();
    window->m_treeorg->setFocus();
}

// Members are initialised in the order of their declaration, and `m_form` binds references to
// `*m_area` and `*m_buttons`, so both have to be declared before it. `m_hold` comes first and is
// therefore released last, after the workbench state is gone.
fgz::fgz(Session& session, Workspace& workspace, QToolBar& colotlbo)
    : m_hold(session.blokirovka, Activity::Workbench)
    , m_bench(session)
    , m_colotlbo(&colotlbo)
    , m_area(new WorkArea(m_bench, this))
    , m_buttons(new ButtonRow(
          session.desktop, [this] { return m_area->commit(); }, this))
    , m_form{session, workspace, *this, m_bench, *m_buttons, *m_area}
    , m_treeorg(new InstitutionTree(m_bench, this))
    , m_tree(new AssignmentTree(m_bench, this))
{
    setObjectName("fgz");
    setWindowTitle("Формирование " + session.wording().gmuz1 + " и ПФХД.");
    setWindowIcon(icon("table"));
    layOut();
    addFeatures();
    colotlbo.setEnabled(session.settings.vvvtip != 3);

    connect(m_treeorg, &NodeTree::chosen, this,
            [this](int index) { m_buttons->run([&] { chooseInstitution(index); }); });
    connect(m_treeorg, &QTreeWidget::itemDoubleClicked, this,
            [this] { m_buttons->run([this] { clearInstitution(); }); });
    connect(m_tree, &NodeTree::chosen, this, [this](int index) { m_buttons->run([&] { chooseNode(index); }); });
    connect(m_area, &WorkArea::changed, m_buttons, &ButtonRow::refresh);
    connect(&m_bench, &Workbench::treeRebuilt, m_area, &WorkArea::closePanel);
    // Queued, so the handler runs from the event loop after the workspace has finished its own
    // change of windows.
    connect(&workspace, &Workspace::windowsChanged, this, &fgz::windowActivated, Qt::QueuedConnection);
    // Registered before the first refresh, which would otherwise leave the trees and the mode
    // colours undrawn.
    m_buttons->onRefresh([this] { refresh(); });
    m_buttons->refresh();
}

fgz::~fgz()
{
    // The children look at the state, which as a member would go before them.
    m_area->disconnect(m_buttons);
    // Deleting widgets can move the focus or the selection; with signals blocked, no handler runs
    // on a half-dismantled window.
    for (QObject* child : QObjectList(children())) {
        for (QObject* inner : child->findChildren<QWidget*>())
            inner->blockSignals(true);
    }
    // The splitters have taken over the trees and the work area as children, so this one delete
    // removes them all.
    delete m_sides;
    delete m_buttons;
    m_form.session.desktop.setStatus({});
    // The tool bar belongs to someone else and may already be destroyed; the `QPointer` is null
    // then.
    if (m_colotlbo) {
        m_colotlbo->setEnabled(false);
        m_colotlbo->hide();
    }
}

void fgz::layOut()
{
    m_line = new QFrame(this);
    m_line->setObjectName("Line1");
    m_line->setFixedHeight(3);
    m_trees = new QSplitter(Qt::Vertical);
    m_trees->addWidget(m_treeorg);
    m_trees->addWidget(m_tree);
    m_trees->setChildrenCollapsible(false);
    m_sides = new QSplitter(Qt::Horizontal);
    m_sides->setObjectName("y_"); // the help lies beside the trees
    m_sides->addWidget(m_trees);
    m_sides->addWidget(m_area);
    m_sides->setChildrenCollapsible(false);
    // Extra width goes to the work area, and the trees keep theirs.
    m_sides->setStretchFactor(1, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_buttons);
    column->addWidget(m_line);
    column->addWidget(m_sides, 1);
}

void fgz::addFeatures()
{
    addDateControls(m_form);
    m_buttons->addSwitch(
        ButtonRow::Group::Tree, {"Opavto", "unfold", "Автооткрытие меню"}, [this] { return m_autoOpen; },
        [this](bool on) { m_autoOpen = on; });
    addEditControls(m_form);
    addApprovalControls(m_form);
    addChoiceButton(m_form);
    addTableTools(m_form);
    addCellMenu(m_form);
    addPrintControls(m_form);
    addCheckControls(m_form);
    addLayoutControls(m_form, [this] { saveLayout(); });
}

bool fgz::leavePanel()
{
    // Read before `closePanel`, which may change it. After the approval panel the node is closed
    // too and the click goes on; after the control statement the click ends with the closing.
    const Panel panel = m_bench.panel;
    m_area->closePanel();
    if (panel == Panel::Approval)
        m_bench.closeNode();
    return panel != Panel::ControlStatement;
}

void fgz::chooseInstitution(int index)
{
    const Selection& scope = m_bench.institutions()[index].scope;
    // `leavePanel` stands first so that a click closes the panel even if the institution is
    // already selected.
    if (!leavePanel() || m_bench.isEditing() || scope == m_bench.selection())
        return;
    m_bench.select(scope);
    if (m_autoOpen)
        m_treeorg->itemOf(index)->setExpanded(true);
}

void fgz::clearInstitution()
{
    if (!m_bench.isEditing())
        m_bench.select({});
}

void fgz::chooseNode(int index)
{
    if (!leavePanel() || m_bench.isEditing() || index == m_bench.nodeIndex())
        return;
    // Needs the index of the old node, so it has to run before `openNode` replaces it.
    if (m_bench.node())
        m_tree->foldServices(m_bench.nodeIndex(), index);
    if (m_autoOpen)
        m_tree->unfold(index);
    m_form.session.desktop.setStatus(m_bench.tree()[index].statusText());
    m_bench.openNode(index);
}

void fgz::refresh()
{
    m_area->refresh();
    m_treeorg->showSelection();
    m_tree->showCurrent(m_bench.nodeIndex());
    if (m_colotlbo)
        m_colotlbo->setVisible(m_bench.table() != nullptr);
    const bool editing = m_bench.isEditing();
    // The optional starts empty and equals neither true nor false, so the first refresh always
    // paints; later ones paint only when the mode changes.
    if (std::exchange(m_shownEditing, editing) == editing)
        return;
    paint(*m_line, editing ? QColor(0, 159, 40) : QColor(0, 128, 192));
    // `handle(1)` is the bar between the trees and the work area; Qt keeps `handle(0)` hidden.
    for (QSplitterHandle* handle : m_area->findChildren<QSplitterHandle*>() + QList{m_sides->handle(1)})
        paint(*handle, editing ? QColor(0, 255, 64) : QColor());
}

// Acts only when this window is the active one at the `WorkingForm` lock level. The status line is
// shared through the desktop, so it is set anew here.
void fgz::windowActivated()
{
    if (m_form.workspace.activeWindow() != this || m_form.session.blokirovka.level() != LockLevel::WorkingForm)
        return;
    m_form.session.desktop.setStatus(m_bench.node() ? m_bench.node()->statusText() : windowTitle());
    // The scheme of the open table can be changed from the menu while the workbench stays open.
    if (m_bench.table() && !m_bench.isYearToDate() && !m_area->tableGrid().isEntering())
        m_buttons->run([this] { applyChangedScheme(m_bench); });
}

void fgz::closeEvent(QCloseEvent* event)
{
    // `commit` is called only outside edit mode, and if it refuses, the window stays open as well.
    event->setAccepted(!m_bench.isEditing() && m_area->commit());
    if (m_bench.isEditing())
        m_form.session.desktop.notice("Завершите режим корректировки.");
}

void fgz::restoreLayout()
{
    const Variables saved = Variables::load(windowLayoutFile(m_form.session));
    layout()->activate();
    divide(*m_sides, saved.integer("msosfgzy_left"), 30);
    divide(*m_trees, saved.integer("msosfgzx_top"), 30);
    // Without a saved value the default 1 leaves the switch on.
    m_autoOpen = saved.integer("msosfgzy_avto", 1) != 0;
    // The constructor's refresh showed the switch before the saved value was read.
    m_buttons->refresh();
}

void fgz::saveLayout() const
{
    Variables variables;
    variables.set("msosfgzx_top", m_trees->sizes().first());
    variables.set("msosfgzy_left", m_sides->sizes().first());
    variables.set("msosfgzy_avto", m_autoOpen ? 1 : 0);
    variables.save(windowLayoutFile(m_form.session));
}

} // namespace kelmgz::workbench
