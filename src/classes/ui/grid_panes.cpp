/*
 * Lays out one grid model in three table views: frozen columns, the scrolling columns beside them,
 * and a list of one record that can take the place of both. The lists m_order and m_widths hold
 * the truth about the columns; arrange() forces the headers of both row panes to follow them, and
 * a drag by the user is first written into the lists and then arranged again. A change to the
 * layout is stored in its member and passed to arrange(), which ends with arranged(). Changes of
 * the current cell or the active state mostly just repaint.
 */
#include "classes/ui/grid_panes.h"

#include "classes/ui/grid_painting.h"
#include "classes/ui/grid_pane.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>

namespace kelmgz {

namespace {

/// What frozen columns must leave for the others.
constexpr int narrowestScrollingPane = 120;

} // namespace

GridPanes::GridPanes(GridModel& model, QWidget* parent)
    : QFrame(parent)
    , m_model(model)
{
    setFrameShape(StyledPanel);
    m_frozenPane = makeRowPane();
    m_frozenPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // While columns are frozen, arrange() keeps the scrolling pane's horizontal bar on as well, so
    // both viewports have the same height and their rows stay level.
    m_frozenPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollingPane = makeRowPane();
    QScrollBar* frozenBar = m_frozenPane->verticalScrollBar();
    QScrollBar* scrollingBar = m_scrollingPane->verticalScrollBar();
    // The scrolling pane's bar leads and the frozen one follows.
    connect(scrollingBar, &QScrollBar::valueChanged, frozenBar, &QScrollBar::setValue);
    // A value copied before the frozen bar knew its new range was cut to the old one, so it is
    // copied again.
    connect(frozenBar, &QScrollBar::rangeChanged, this, [=] { frozenBar->setValue(scrollingBar->value()); });
    // When actionTriggered arrives, only sliderPosition() has the new place; value() still has the
    // old one.
    connect(frozenBar, &QScrollBar::actionTriggered, this,
            [=] { scrollingBar->setValue(frozenBar->sliderPosition()); });

    m_divider = new QFrame(this);
    m_divider->setFrameStyle(VLine | Plain);
    m_divider->setFixedWidth(1);

    m_recordLines = new QStandardItemModel(0, 2, this);
    m_recordPane = new GridPane(*this, *m_recordLines, [this](const QModelIndex& index) {
        return Cell{index.column() == 0 ? -1 : m_current.position, shownColumns().value(index.row(), -1)};
    });
    m_recordPane->horizontalHeader()->hide();
    m_recordPane->verticalHeader()->hide();
    m_recordPane->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    for (QWidget* part : std::initializer_list<QWidget*>{m_frozenPane, m_divider, m_scrollingPane, m_recordPane})
        layout->addWidget(part);

    connect(&model, &GridModel::modelReset, this, &GridPanes::resetColumns);
    connect(&model, &GridModel::headerDataChanged, this, &GridPanes::arrange);
    connect(&model, &GridModel::dataChanged, this, &GridPanes::repaintAll);
    arrange();
}

GridPane* GridPanes::makeRowPane()
{
    auto* pane = new GridPane(*this, m_model, [](const QModelIndex& index) {
        return Cell{index.row(), index.column()};
    });
    QHeaderView* header = pane->horizontalHeader();
    // Hiding a section reports width 0, which must not replace the stored width.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_arranging || width == 0 || column >= m_widths.size())
            return;
        m_widths[column] = width;
        arrange();
    });
    // Visual places can be used directly in m_order because both headers hold all its columns in
    // that order, hidden ones too. Dragging place 3 to 1 turns {0, 1, 2, 3} into {0, 3, 1, 2}.
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (m_arranging)
            return;
        m_order.move(from, to);
        arrange();
    });
    return pane;
}

QList<int> GridPanes::shownColumns() const
{
    QList<int> shown = m_order;
    // The count is tested first, so an order that names more columns than the model has never
    // reads past the end.
    shown.removeIf([this](int column) { return column >= m_model.columnCount() || m_model.columns()[column].hidden; });
    return shown;
}

void GridPanes::resetColumns()
{
    // Columns start in model order at their natural widths, and a header height that was set gives
    // way to the fitting one. The frozen count stays.
    m_current = {};
    m_headerHeight = 0;
    m_order.clear();
    m_widths.clear();
    for (const GridColumn& column : m_model.columns()) {
        m_order.append(static_cast<int>(m_order.size()));
        m_widths.append(naturalWidth(fontMetrics(), column, m_model.table()->layout()));
    }
    arrange();
}

void GridPanes::setColumns(const QList<int>& order, const QList<int>& widths)
{
    // Widths are indexed by column number, not by place, so each column named in the order needs
    // an entry there.
    m_order = order;
    m_widths = widths;
    for (int& width : m_widths)
        width = std::clamp(width, 12, 4000);
    arrange();
}

int GridPanes::widthOfColumns(int count) const
{
    int width = 0;
    // mid() takes a count of -1 as everything up to the end, which is what the default argument
    // relies on.
    for (const int column : shownColumns().mid(0, count))
        width += m_widths[column];
    return width;
}

void GridPanes::setFrozen(int count)
{
    // The wish is stored uncut; frozenThatFit() lowers it anew at each layout, so a wider window
    // brings the columns back.
    m_frozenCount = std::max(count, 0);
    arrange();
    reveal(m_current);
}

void GridPanes::setOneRecord(bool oneRecord)
{
    m_oneRecord = oneRecord;
    arrange();
    reveal(m_current);
}

void GridPanes::setShowsHeader(bool shown)
{
    m_showsHeader = shown;
    arrange();
}

void GridPanes::setHeaderHeight(int height)
{
    m_headerHeight = height;
    arrange();
}

void GridPanes::setHeaderLines(int lines)
{
    m_headerLines = lines;
    arrange();
}

int GridPanes::rowHeight() const
{
    return m_rowHeight > 0 ? m_rowHeight : fontMetrics().height() + 7;
}

void GridPanes::setRowHeight(int height)
{
    m_rowHeight = height;
    arrange();
}

void GridPanes::setVerticalLinesOnly(bool only)
{
    m_frozenPane->setVerticalLinesOnly(only);
    m_scrollingPane->setVerticalLinesOnly(only);
}

int GridPanes::heightForRows(int rows) const
{
    const int scrollBar = m_scrollingPane->horizontalScrollBar()->sizeHint().height();
    return (m_showsHeader ? headerHeight() : 0) + rows * rowHeight() + scrollBar + 2 * frameWidth();
}

int GridPanes::rowsPerPage() const
{
    return std::max(m_scrollingPane->viewport()->height() / rowHeight(), 1);
}

int GridPanes::frozenThatFit() const
{
    // At least one shown column is left to scroll. At a width of 500 with columns of 200, a wish
    // for 3 of 5 becomes 1: 600 and 400 exceed 380, 200 does not.
    int count = std::min(m_frozenCount, static_cast<int>(shownColumns().size()) - 1);
    while (count > 0 && isVisible() && widthOfColumns(count) > width() - narrowestScrollingPane)
        --count;
    return std::max(count, 0);
}

void GridPanes::arrange()
{
    if (m_arranging)
        return;
    // Moving and resizing sections below emits the header signals that write to m_order and
    // m_widths; the flag stops them. It is still set during arranged(), so a setter called from
    // there stores its value without a new layout.
    const QScopedValueRollback arranging(m_arranging, true);
    const QList<int> shown = shownColumns();
    const QFontMetrics metrics = fontMetrics();
    m_fittingHeaderHeight = metrics.height() + 8;
    for (const int column : shown) {
        const int needed = captionHeight(metrics, m_model.columns()[column], m_widths[column]);
        // With a font height of 16 and 4 lines the result lies between 24 and 72, however long a
        // caption is.
        m_fittingHeaderHeight = std::max(m_fittingHeaderHeight, std::min(needed, m_headerLines * metrics.height() + 8));
    }

    const int frozen = frozenThatFit();
    arrangeRowPane(*m_frozenPane, shown.mid(0, frozen));
    arrangeRowPane(*m_scrollingPane, shown.mid(frozen));
    m_frozenPane->verticalHeader()->setVisible(m_showsHeader);
    // The row margin belongs to the leftmost visible pane only.
    m_scrollingPane->verticalHeader()->setVisible(m_showsHeader && frozen == 0);
    m_frozenPane->setFixedWidth(widthOfColumns(frozen)
                                + (m_showsHeader ? m_frozenPane->verticalHeader()->sizeHint().width() : 0));
    m_scrollingPane->setHorizontalScrollBarPolicy(frozen > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    m_frozenPane->setVisible(!m_oneRecord && frozen > 0);
    m_divider->setVisible(!m_oneRecord && frozen > 0);
    m_scrollingPane->setVisible(!m_oneRecord);
    m_recordPane->setVisible(m_oneRecord);
    arrangeRecordPane();
    // Applies the new geometry now rather than on a later event, before arranged() is emitted.
    layout()->activate();
    repaintAll();
    emit arranged();
}

void GridPanes::arrangeRowPane(GridPane& pane, const QList<int>& columns)
{
    QHeaderView& header = *pane.horizontalHeader();
    // Places are filled from the left, so a move never disturbs those already done. Each header
    // gets all columns and hides the ones that belong to the other pane.
    for (int place = 0; place < m_order.size(); ++place) {
        const int column = m_order[place];
        header.moveSection(header.visualIndex(column), place);
        header.setSectionHidden(column, !columns.contains(column));
        header.resizeSection(column, m_widths[column]);
    }
    header.setVisible(m_showsHeader);
    if (pane.verticalHeader()->defaultSectionSize() != rowHeight())
        pane.verticalHeader()->setDefaultSectionSize(rowHeight());
    // QTableView recomputes its geometry on this signal; a changed header height alone alters no
    // section and would go unnoticed.
    emit header.geometriesChanged();
}

void GridPanes::arrangeRecordPane()
{
    const QList<int> shown = m_oneRecord && m_current.position >= 0 ? shownColumns() : QList<int>();
    m_recordLines->setRowCount(static_cast<int>(shown.size()));
    const QFontMetrics metrics = fontMetrics();
    int captionWidth = 0;
    for (const int column : shown)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(m_model.columns()[column].caption) + 36);
    // Captions get at most two fifths of the width, 200 of 500, and wrap beyond that.
    captionWidth = std::min(captionWidth, width() * 2 / 5);
    m_recordPane->setColumnWidth(0, captionWidth);
    for (int line = 0; line < shown.size(); ++line) {
        const int needed = captionHeight(metrics, m_model.columns()[shown[line]], captionWidth - 1);
        m_recordPane->setRowHeight(line, std::min(needed, 3 * metrics.height() + 8));
    }
}

GridPane* GridPanes::paneOf(int column) const
{
    if (m_oneRecord)
        return m_recordPane;
    // The answer comes from what arrange() last hid. Column -1 and hidden columns fall to the
    // scrolling pane.
    return column >= 0 && !m_frozenPane->isColumnHidden(column) ? m_frozenPane : m_scrollingPane;
}

QModelIndex GridPanes::indexOf(const Cell& cell) const
{
    // A column that is not shown has line -1, which gives an invalid index.
    return m_oneRecord ? m_recordLines->index(static_cast<int>(shownColumns().indexOf(cell.column)), 1)
                       : m_model.index(cell.position, cell.column);
}

QWidget* GridPanes::viewportOf(const Cell& cell) const
{
    return paneOf(cell.column)->viewport();
}

QRect GridPanes::rectOf(const Cell& cell) const
{
    return paneOf(cell.column)->visualRect(indexOf(cell));
}

QHeaderView* GridPanes::headerOf(int column) const
{
    return paneOf(column)->horizontalHeader();
}

void GridPanes::reveal(const Cell& cell)
{
    if (!cell.isValid() || !isVisible())
        return;
    GridPane* pane = paneOf(cell.column);
    pane->scrollTo(indexOf(cell));
    // scrollTo() triggers no slider action, so the leading bar has to be told by hand.
    if (pane == m_frozenPane)
        m_scrollingPane->verticalScrollBar()->setValue(pane->verticalScrollBar()->value());
}

void GridPanes::setCurrent(const Cell& cell)
{
    const bool hadRow = std::exchange(m_current, cell).position >= 0;
    // Between two records the lines stay the same and only their values differ, so they are
    // rebuilt only when a record appears or goes away.
    if (m_oneRecord && hadRow != (cell.position >= 0))
        arrangeRecordPane();
    repaintAll();
}

void GridPanes::setActive(bool active)
{
    m_active = active;
    repaintAll();
}

void GridPanes::repaintAll()
{
    for (GridPane* pane : {m_frozenPane, m_scrollingPane, m_recordPane})
        pane->repaintAll();
}

QSize GridPanes::sizeHint() const
{
    const int scrollBar = m_scrollingPane->verticalScrollBar()->sizeHint().width();
    return {std::clamp(widthOfColumns() + scrollBar + 20, 200, 1100),
            heightForRows(std::clamp(m_model.rowCount(), 6, 18))};
}

void GridPanes::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Only the number of frozen columns that fit and the caption width of the record depend on the
    // width.
    if (m_frozenCount > 0 || m_oneRecord)
        arrange();
}

void GridPanes::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // The window gets its final size only after it has been shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // While hidden, frozenThatFit() skips its width test and reveal() does nothing; both
            // are made up for here.
            if (m_frozenCount > 0)
                arrange();
            reveal(m_current);
        },
        Qt::QueuedConnection);
}

} // namespace kelmgz
