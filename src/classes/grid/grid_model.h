// The rows and columns behind a grid. It keeps the record numbers of a view and reads a row when it is asked for,
// together with the rows of a screen after it.
#pragma once

#include "classes/grid/grid_column.h"
#include "platform/tables/table.h"

#include <QAbstractTableModel>
#include <QCache>

namespace kelmgz {

struct Cell {
    int position = -1; ///< among the shown rows, from 0
    int column = -1;   ///< index of the column's description, wherever the user has dragged the column

    bool isValid() const { return position >= 0 && column >= 0; }
    bool operator==(const Cell&) const = default;
};

struct GridSort {
    int column = 0;
    bool descending = false;
    int textLength = 100; ///< a longer text sorts by its first this many characters
    bool operator==(const GridSort&) const = default;
};

/// All that is needed to draw a cell.
struct CellLook {
    Value value;
    QString text;
    CellKind kind = CellKind::Text;
    CellStyle style;
    bool deleted = false;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    /// The table must stay where it is for as long as it is the source; null empties the model.
    /// Throws Error, changing nothing, when a column names a field that the table lacks.
    void setSource(Table* table, GridColumns columns, View view);
    Table* table() const { return m_table; }
    const GridColumns& columns() const { return m_columns; }
    /// -1 when no column has this name.
    int columnOf(const QString& field) const;
    void changeColumn(int column, const std::function<void(GridColumn&)>& change);

    /// The owner's choice of rows; the user's filter and sort work within it.
    const View& view() const { return m_view; }
    void setView(View view);
    const RowFilter& filter() const { return m_filter; }
    void setFilter(RowFilter filter);
    const std::optional<GridSort>& sorting() const { return m_sort; }
    void setSorting(std::optional<GridSort> sort);
    /// The view with the user's filter.
    View filteredView() const;

    /// Selects the rows anew.
    void reload();
    /// Reads the values anew; the rows keep their places.
    void refresh();
    /// Whether the table was changed by other means than this model since its rows were selected.
    bool isStale() const { return m_table && m_table->revision() != m_revision; }

    const std::vector<RecordNumber>& records() const { return m_records; }
    RecordNumber recordAt(int position) const;
    /// -1 when the record is not shown.
    int positionOf(RecordNumber record) const;
    Row rowAt(int position) const;

    void setRowStyle(StyleRule rule);
    CellKind kindOf(const Cell& cell) const;
    /// Never throws: a cell that cannot be read says so.
    CellLook look(const Cell& cell) const;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool isWritable(const Cell& cell) const;
    /// Enters a value as the user does. Throws Error when it is refused or cannot be written.
    void store(const Cell& cell, const Value& value);
    /// Changes a row in the buffer when it is there, else in the table. Returns whether it is different now.
    bool change(RecordNumber record, const std::function<void(Row&)>& edit);

    /// While a row is in the buffer it is shown in place of its record, and changes to it do not reach the table.
    const std::optional<Row>& buffer() const { return m_buffer; }
    void setBuffer(std::optional<Row> row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void aboutToReload();
    void reloaded();
    /// store() gave the row another content.
    void stored(RecordNumber record, int column);

private:
    std::vector<RecordNumber> selectRecords() const;
    bool isBuffered(RecordNumber record) const { return m_buffer && m_buffer->recordNumber() == record; }
    /// Reads the rows from `position` on that a screen shows, as far as they are not read yet.
    void readRowsFrom(int position) const;
    void announceValues();

    Table* m_table = nullptr;
    GridColumns m_columns;
    View m_view;
    RowFilter m_filter;
    std::optional<GridSort> m_sort;
    StyleRule m_rowStyle;
    bool m_readOnly = true;
    quint64 m_revision = 0;
    std::vector<RecordNumber> m_records;
    std::optional<Row> m_buffer;
    mutable QCache<RecordNumber, Row> m_rows{256};
};

} // namespace kelmgz
