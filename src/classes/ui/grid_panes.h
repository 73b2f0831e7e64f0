// The geometry of a grid: the frozen pane, the scrolling pane beside it, and the one-record layout that can take their
// place.
#pragma once

#include "classes/grid/grid_model.h"

#include <QFrame>

class QHeaderView;
class QStandardItemModel;

namespace kelmgz {

class GridPane;

class GridPanes : public QFrame {
    Q_OBJECT

public:
    GridPanes(GridModel& model, QWidget* parent);

    const GridModel& model() const { return m_model; }

    /// All columns, from left to right.
    const QList<int>& order() const { return m_order; }
    /// The same without the hidden ones.
    QList<int> shownColumns() const;
    int columnWidth(int column) const { return m_widths[column]; }
    void setColumns(const QList<int>& order, const QList<int>& widths);
    /// The width of the first `count` shown columns; of all when it is left out.
    int widthOfColumns(int count = -1) const;

    /// How many of the shown columns stay in view while the others scroll.
    int frozen() const { return m_frozenCount; }
    void setFrozen(int count);

    /// One line for each column of the current row.
    bool showsOneRecord() const { return m_oneRecord; }
    void setOneRecord(bool oneRecord);

    bool showsHeader() const { return m_showsHeader; }
    /// Without the header there is no row margin either.
    void setShowsHeader(bool shown);
    /// As high as the captions need, up to setHeaderLines(), until it is set or dragged.
    int headerHeight() const { return m_headerHeight > 0 ? m_headerHeight : m_fittingHeaderHeight; }
    void setHeaderHeight(int height);
    void setHeaderLines(int lines);
    int rowHeight() const;
    /// 0: one line of text.
    void setRowHeight(int height);
    void setVerticalLinesOnly(bool only);
    /// The height in which that many rows are seen whole.
    int heightForRows(int rows) const;
    int rowsPerPage() const;

    /// The widget on which the cell is drawn, and its place there.
    QWidget* viewportOf(const Cell& cell) const;
    QRect rectOf(const Cell& cell) const;
    QHeaderView* headerOf(int column) const;
    void reveal(const Cell& cell);

    /// Only for drawing: the grid decides which cell is current.
    Cell current() const { return m_current; }
    void setCurrent(const Cell& cell);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override;

signals:
    /// The cell is not valid when the press was beside all cells.
    void cellPressed(const kelmgz::Cell& cell, Qt::MouseButton button, bool onControl);
    void cellDoubleClicked(const kelmgz::Cell& cell);
    void marginPressed(int position);
    void headerClicked(int column, Qt::MouseButton button);
    void headerDoubleClicked(int column);
    /// Widths, order or panes have changed.
    void arranged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    GridPane* makeRowPane();
    void resetColumns();
    void arrange();
    void arrangeRowPane(GridPane& pane, const QList<int>& columns);
    void arrangeRecordPane();
    int frozenThatFit() const;
    GridPane* paneOf(int column) const;
    QModelIndex indexOf(const Cell& cell) const;
    void repaintAll();

    GridModel& m_model;
    QList<int> m_order;
    QList<int> m_widths;
    Cell m_current;
    int m_frozenCount = 0;
    int m_headerHeight = 0;
    int m_fittingHeaderHeight = 0;
    int m_headerLines = 4;
    int m_rowHeight = 0;
    bool m_oneRecord = false;
    bool m_showsHeader = true;
    bool m_active = false;
    bool m_arranging = false;
    GridPane* m_frozenPane = nullptr;
    GridPane* m_scrollingPane = nullptr;
    QFrame* m_divider = nullptr;
    QStandardItemModel* m_recordLines = nullptr; ///< has no data: only as many lines as there are shown columns
    GridPane* m_recordPane = nullptr;
};

} // namespace kelmgz
