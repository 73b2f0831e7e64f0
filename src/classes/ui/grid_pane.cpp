/*
 * Shows one scrolling part of a grid as a table view and reports the mouse back to the panes it
 * belongs to. The view's own selection, editing and focus are switched off; the current cell, the
 * row height and the header height are read from GridPanes at each use, so a pane holds no copy
 * that could go stale. The function passed in as `cellOf` turns an index of the view into a cell
 * of the grid, which lets the delegate and the mouse handlers work without knowing how the cells
 * are laid out. Presses and double clicks leave as signals of GridPanes, and nothing here changes
 * the table.
 */
#include "classes/ui/grid_pane.h"

#include "classes/ui/grid_painting.h"
#include "classes/ui/grid_panes.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kelmgz {

namespace {

const QColor lineColour(214, 214, 214);
constexpr int marginWidth = 15;

SortMark sortMark(const GridModel& model, int column)
{
    // No value means that the rows are not sorted by a column.
    const auto& sort = model.sorting();
    if (!sort || sort->column != column)
        return SortMark::None;
    return sort->descending ? SortMark::Descending : SortMark::Ascending;
}

// Draws and measures the cells of one pane. It asks the model for the look of a cell each time, so
// a repaint is enough to show a changed value.
class CellDelegate : public QAbstractItemDelegate {
public:
    CellDelegate(GridPanes& panes, GridPane& pane)
        : QAbstractItemDelegate(&pane)
        , m_panes(panes)
        , m_pane(pane)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const GridModel& model = m_panes.model();
        const Cell cell = m_pane.cellOf(index);
        const GridColumn& column = model.columns()[cell.column];
        // A column without a position stands for that column's caption, which appears among the
        // cells and is drawn like a header.
        if (cell.position < 0) {
            paintHeader(*painter, option.rect, column, sortMark(model, cell.column), false);
            return;
        }
        const CellLook look = model.look(cell);
        const Cell current = m_panes.current();
        // Editing::Always offers the list in each row, even in a read-only grid; Editing::WithGrid
        // only in the current row of a grid that can be written.
        const bool listOpens =
            column.editing == Editing::Always
            || (column.editing == Editing::WithGrid && !model.isReadOnly() && cell.position == current.position);
        // The band along the current row is left out where it would tell nothing: in the
        // one-record layout and with a single row.
        paintCell(
            *painter, option.rect, m_pane, column, look,
            {.current = cell == current,
             .inCurrentRow = cell.position == current.position && !m_panes.showsOneRecord() && model.rowCount() > 1,
             .gridHasFocus = m_panes.isActive(),
             .offersList = look.kind == CellKind::List && listOpens,
             .inRecordLine = m_panes.showsOneRecord()});
        // Without the view's own grid there are no lines at all, so the vertical one is drawn
        // here, after the cell, whose background would cover it.
        if (!m_pane.showGrid())
            painter->fillRect(option.rect.right(), option.rect.top(), 1, option.rect.height(), lineColour);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Cell cell = m_pane.cellOf(index);
        // A caption counts as 0 wide, so that it does not widen the column. A text of 50 asks for
        // 66, one of 700 is held at 600.
        const int text = cell.position < 0 ? 0 : option.fontMetrics.horizontalAdvance(m_panes.model().look(cell).text);
        return {std::min(text + 4 * cellPadding, 600), m_panes.rowHeight()};
    }

    /// A text that the cell cuts short is shown whole under the pointer.
    bool helpEvent(QHelpEvent* event, QAbstractItemView*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const Cell cell = m_pane.cellOf(index);
        if (cell.column < 0)
            return false;
        const GridModel& model = m_panes.model();
        const CellLook look =
            cell.position < 0 ? CellLook{.text = model.columns()[cell.column].caption} : model.look(cell);
        const bool cut = option.fontMetrics.horizontalAdvance(look.text) > option.rect.width() - 2 * cellPadding;
        // An empty tip hides the one still showing from another cell. The paragraph tag makes the
        // tip rich text, which wraps, and for that reason the value has to be escaped.
        const QString tip = cut && look.kind != CellKind::Tick ? "<p>" + look.text.left(1500).toHtmlEscaped() : "";
        QToolTip::showText(event->globalPos(), tip, m_pane.viewport(), option.rect);
        return true;
    }

private:
    GridPanes& m_panes;
    GridPane& m_pane;
};

/// Captions that wrap. Its lower edge can be dragged.
class ColumnHeader : public QHeaderView {
public:
    ColumnHeader(GridPanes& panes, QWidget* pane)
        : QHeaderView(Qt::Horizontal, pane)
        , m_panes(panes)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setMinimumSectionSize(12);
        // With 0 only the visible rows are measured when a column is fitted to its contents, which
        // keeps this quick in a large table.
        setResizeContentsPrecision(0);
        connect(this, &QHeaderView::sectionClicked, &panes,
                [&panes](int column) { emit panes.headerClicked(column, Qt::LeftButton); });
        connect(this, &QHeaderView::sectionDoubleClicked, &panes, &GridPanes::headerDoubleClicked);
    }

    // The height comes from the panes, so that all headers of the grid agree on it.
    QSize sizeHint() const override { return {length(), m_panes.headerHeight()}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int column) const override
    {
        const GridModel& model = m_panes.model();
        // A section without a column of the model is left blank, since the lookup would read past
        // the end.
        if (rect.isValid() && column < model.columnCount())
            paintHeader(*painter, rect, model.columns()[column], sortMark(model, column),
                        column == m_panes.current().column);
    }

    QSize sectionSizeFromContents(int column) const override
    {
        // With no characters only the caption counts; the contents are measured through the
        // delegate's size hint, and the view takes the larger of the two. A width set for the
        // column still applies.
        GridColumn narrowest = m_panes.model().columns()[column];
        narrowest.characters = 0;
        return {naturalWidth(fontMetrics(), narrowest, m_panes.model().table()->layout()), m_panes.headerHeight()};
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press in the lowest 3 pixels starts a change of height and is kept from the base
        // class, which would otherwise begin a click or move the column.
        m_dragsEdge = event->button() == Qt::LeftButton && isOnLowerEdge(*event);
        const int column = logicalIndexAt(event->pos());
        // A right click is reported on the press; sectionClicked covers the left button only.
        if (event->button() == Qt::RightButton && column >= 0)
            emit m_panes.headerClicked(column, Qt::RightButton);
        else if (!m_dragsEdge)
            QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const bool pressed = event->buttons() != Qt::NoButton;
        if (m_dragsEdge && pressed)
            m_panes.setHeaderHeight(std::clamp(event->pos().y(), fontMetrics().height() + 8, m_panes.height() * 2 / 3));
        else if (!pressed && isOnLowerEdge(*event))
            setCursor(Qt::SplitVCursor);
        else
            QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The flag is cleared on release of any button. The base class hears only of releases
        // whose press it may have seen, so the end of a height change is not taken for a click on
        // the caption.
        if (!std::exchange(m_dragsEdge, false) && event->button() == Qt::LeftButton)
            QHeaderView::mouseReleaseEvent(event);
    }

    // Doing nothing leaves the event accepted. Otherwise it would go up to the grid, which would
    // treat it as a right click on the current cell, after the press has already been reported for
    // the header.
    void contextMenuEvent(QContextMenuEvent*) override {}

private:
    bool isOnLowerEdge(const QMouseEvent& event) const { return event.pos().y() >= height() - 3; }

    GridPanes& m_panes;
    bool m_dragsEdge = false;
};

/// The narrow strip that points at the current row and shows the deletion marks.
class RowMargin : public QHeaderView {
public:
    RowMargin(GridPanes& panes, QWidget* pane)
        : QHeaderView(Qt::Vertical, pane)
        , m_panes(panes)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(1);
    }

    QSize sizeHint() const override { return {marginWidth, 0}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int position) const override
    {
        const GridModel& model = m_panes.model();
        // The look is asked of column 0, so there has to be one; the deletion mark belongs to the
        // row, and any column would tell it.
        if (rect.isValid() && model.columnCount() > 0 && position < model.rowCount())
            paintMargin(*painter, rect, position == m_panes.current().position, model.look({position, 0}).deleted);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class is not called, so a press neither selects nor resizes rows. What it means
        // for the deletion mark is left to the receiver of the signal.
        if (const int position = logicalIndexAt(event->pos()); position >= 0 && event->button() == Qt::LeftButton)
            emit m_panes.marginPressed(position);
    }

private:
    GridPanes& m_panes;
};

} // namespace

GridPane::GridPane(GridPanes& panes, QAbstractItemModel& model, CellOfIndex cellOf)
    : QTableView(&panes)
    , m_panes(panes)
    , m_cellOf(std::move(cellOf))
{
    setHorizontalHeader(new ColumnHeader(panes, this));
    setVerticalHeader(new RowMargin(panes, this));
    // The view does not take ownership of a delegate; this one is deleted with the pane, which is
    // its parent.
    setItemDelegate(new CellDelegate(panes, *this));
    setModel(&model);
    // Clicking a pane must not take the keyboard away from the grid, which handles the keys.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    setFrameShape(NoFrame);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setMinimumSize(1, 1);
}

void GridPane::setVerticalLinesOnly(bool only)
{
    // The view can draw both directions or none. With its grid off, the delegate adds the vertical
    // lines.
    setShowGrid(!only);
}

void GridPane::repaintAll()
{
    // The cells and the two headers each have a viewport of their own, and all three mark the
    // current cell, so updating one would leave old marks in the others.
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

// Reports each press, also one beside the cells, where the cell is not valid; receivers have to
// check. The base class is passed by, as the current cell is kept by the panes.
void GridPane::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    Cell cell = cellOf(index);
    bool onControl = false;
    if (cell.isValid()) {
        const GridModel& model = m_panes.model();
        onControl = controlRect(visualRect(index), model.columns()[cell.column], model.look(cell).kind,
                                m_panes.showsOneRecord())
                        .contains(event->pos());
    } else if (cell.column >= 0) {
        // A press on a caption among the cells counts for that column in the current row and never
        // as one on a control.
        cell.position = m_panes.current().position;
    }
    emit m_panes.cellPressed(cell, event->button(), onControl);
}

void GridPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click here and not to mousePressEvent(), so a
    // double click gives one cellPressed and then this signal. Captions and the empty area give
    // none.
    const Cell cell = cellOf(indexAt(event->pos()));
    if (event->button() == Qt::LeftButton && cell.isValid())
        emit m_panes.cellDoubleClicked(cell);
}

} // namespace kelmgz
