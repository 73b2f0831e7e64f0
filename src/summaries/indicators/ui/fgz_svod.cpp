/*
 * Builds the form around one list collected at construction, which feeds two panes, each with a
 * tree and a grid. Toolbar actions reach the panes through callbacks: the selection bar passes its
 * filter to both, and the undo button clears both. Splitter positions and grid layouts are written
 * and read back under names that begin with the object name, so the two variants keep separate
 * settings.
 */
#include "summaries/indicators/ui/fgz_svod.h"

#include "platform/files/variable_file.h"
#include "summaries/indicators/ui/selection_bar.h"

#include <QSplitter>

namespace kelmgz::summaries {

void fgz_svod::open(Session& session, Workspace& workspace, Variant variant)
{
    // The window is opened before its layout is restored, since splitter positions depend on the
    // size it has been given.
    auto* window = new fgz_svod(session, workspace, variant);
    workspace.open(window, Workspace::Size::Maximised);
    window->restoreLayout();
}

// The order of the members matters: m_hold exists before collect starts reading and goes only
// after the list and the panes, and m_list is complete before the panes are built from it.
fgz_svod::fgz_svod(Session& session, Workspace& workspace, Variant variant)
    : m_session(session)
    , m_hold(session.blokirovka, Activity::SummaryForm)
    , m_list(
          IndicatorList::collect(session, variant == Variant::Summary ? BreakdownRows::LeftOut : BreakdownRows::Kept))
    , m_institutions(session, m_list, ViewKind::Institutions)
    , m_indicators(session, m_list, ViewKind::Indicators)
{
    // The name and title are set first because layoutFile() and windowTitle() are evaluated below,
    // while the buttons are being added.
    setObjectName(variant == Variant::Summary ? "fgz_svod" : "fgz_sele");
    setWindowTitle("Справки и ведомости.");
    auto* buttons = new ButtonRow(
        session.desktop, [] { return true; }, this);
    buttons->addButton(ButtonRow::Group::Tree, {"Bcclea", "undo", "Отменить выбор."}, [this] {
        if (m_selection)
            m_selection->clearMarks();
        m_institutions.clearFilters();
        m_indicators.clearFilters();
    });
    addLayoutButton(*buttons, session, layoutFile(), [this](Variables& variables) { describeLayout(variables); });
    // The grid is looked up when it is needed, not now; it is null until one of the two has had
    // the focus.
    addGridButtons(
        *buttons, session, workspace, [this] { return m_currentGrid; }, windowTitle(),
        SecondPress::EitherButtonRestores);
    if (variant == Variant::FreeQuery) {
        m_selection = new SelectionBar(session, m_list, *buttons, [this](const EntryFilter& filter) {
            m_institutions.restrict(filter);
            m_indicators.restrict(filter);
        });
    }
    for (formgrid* grid : {&m_institutions.grid(), &m_indicators.grid()})
        connect(grid, &formgrid::focused, this, [this, grid] { m_currentGrid = grid; });
    layOut(*buttons);
}

// The widgets made without a parent, the splitters and the selection bar, get one by being placed
// here. The bar has hidden itself, so the splitters fill the width until it is shown.
void fgz_svod::layOut(ButtonRow& buttons)
{
    const auto divided = [](Qt::Orientation orientation, QWidget& first, QWidget& second) {
        auto* splitter = new QSplitter(orientation);
        splitter->addWidget(&first);
        splitter->addWidget(&second);
        splitter->setChildrenCollapsible(false);
        return splitter;
    };
    m_trees = divided(Qt::Vertical, m_institutions.tree(), m_indicators.tree());
    m_grids = divided(Qt::Vertical, m_institutions.grid(), m_indicators.grid());
    m_sides = divided(Qt::Horizontal, *m_trees, *m_grids);
    m_sides->setStretchFactor(1, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(m_sides, 2);
    if (m_selection)
        body->addWidget(m_selection, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(&buttons);
    column->addLayout(body, 1);
}

void fgz_svod::closeEvent(QCloseEvent*)
{
    m_session.desktop.notice("Удаление параметров...", 300);
}

QString fgz_svod::layoutFile() const
{
    return m_session.folders.dfoxus + objectName() + ".mem";
}

// Valid only after layOut has set the pointers. Saving and restoring both go through this list, so
// a name changed here no longer finds its saved value.
QList<std::pair<QString, QSplitter*>> fgz_svod::splitters() const
{
    return {
        {objectName() + "_y_left", m_sides}, {objectName() + "_x_top", m_trees}, {objectName() + "_x1_top", m_grids}};
}

void fgz_svod::restoreLayout()
{
    const Variables saved = Variables::load(layoutFile());
    layout()->activate();
    for (const auto& [name, splitter] : splitters())
        divide(*splitter, saved.integer(name), splitter == m_sides ? 30 : 50);
    m_institutions.applyLayout(saved, objectName() + "_grid1_");
    m_indicators.applyLayout(saved, objectName() + "_grid2_");
}

void fgz_svod::describeLayout(Variables& variables) const
{
    for (const auto& [name, splitter] : splitters())
        variables.set(name, splitter->sizes().first());
    m_institutions.describeLayout(variables, objectName() + "_grid1_");
    m_indicators.describeLayout(variables, objectName() + "_grid2_");
}

} // namespace kelmgz::summaries
