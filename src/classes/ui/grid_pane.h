// One table view of a grid. It only draws and reports the mouse; the current cell and the keys belong to the grid.
#pragma once

#include "classes/grid/grid_model.h"

#include <QTableView>

namespace kelmgz {

class GridPanes;

class GridPane : public QTableView {
public:
    /// Gives the cell that an index of the pane's model stands for. A negative position asks for the column's caption.
    using CellOfIndex = std::function<Cell(const QModelIndex&)>;

    GridPane(GridPanes& panes, QAbstractItemModel& model, CellOfIndex cellOf);

    Cell cellOf(const QModelIndex& index) const { return index.isValid() ? m_cellOf(index) : Cell(); }
    void setVerticalLinesOnly(bool only);
    void repaintAll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void contextMenuEvent(QContextMenuEvent*) override {}

private:
    GridPanes& m_panes;
    CellOfIndex m_cellOf;
};

} // namespace kelmgz
