/*
 * Keeps the record numbers that the view, the user's filter and the sort select, and fetches row
 * contents only when a cell is asked for. Setters that alter the selection end in reload(), which
 * selects afresh and fits the row count; those that alter only looks or values end in
 * announceValues(), which makes the views repaint. Reads go through rowAt(), which prefers the
 * buffered row, then the cache, then the table. Writes go through change(), to the buffer or the
 * table, and empty the cache afterwards. The table revision noted at a selection lets isStale()
 * notice changes made elsewhere.
 */
#include "classes/grid/grid_model.h"

#include "classes/grid/row_changes.h"

#include <algorithm>

namespace kelmgz {

namespace {

// The column's own rule wins over its fixed kind. With neither, the field's type decides; where
// there is no field, the type of the value in this very row does, so the kind of a computed column
// may differ from row to row.
CellKind resolvedKind(const GridColumn& column, const Row& row)
{
    if (column.kindIn)
        return column.kindIn(row);
    if (column.kind != CellKind::ByType)
        return column.kind;
    const Field* field = column.fieldIn(row.layout());
    if (field && field->type == FieldType::Memo)
        return CellKind::LongText;
    const Value::Type type = field ? field->valueType() : column.valueIn(row).type();
    return type == Value::Type::Logical ? CellKind::Tick : CellKind::Text;
}

// Works out each key once, in a single scan, instead of at every comparison. The keys are indexed
// by record number, and these start at 1: three records need four slots, and slot 0 stays unused.
void sortByColumn(std::vector<RecordNumber>& records, const Table& table, const GridColumn& column,
                  const GridSort& sort)
{
    std::vector<Value> keys(table.recordCount() + 1);
    // Deleted rows are scanned too, since the view may show them; without a key of their own they
    // would all sort as empty values.
    table.scan(
        [&](const Row& row) {
            const Value value = column.sortKey ? column.sortKey(row) : column.valueIn(row);
            if (row.recordNumber() < std::ssize(keys))
                keys[row.recordNumber()] =
                    value.type() == Value::Type::Text ? value.text().left(sort.textLength) : value;
        },
        Deleted::Shown);
    // Rows with equal keys keep the order of the selection. Descending swaps the operands and does
    // not reverse the result, so this holds both ways. With a textLength of 3, "abcd" and "abca"
    // both count as "abc" and stay as they were.
    std::ranges::stable_sort(records, [&](RecordNumber left, RecordNumber right) {
        return sort.descending ? keys[right] < keys[left] : keys[left] < keys[right];
    });
}

} // namespace

void GridModel::setSource(Table* table, GridColumns columns, View view)
{
    // Everything that can throw comes before beginResetModel(), so a failure leaves the old source
    // whole. The index is not used: the call is there to throw for an unknown field.
    for (GridColumn& column : columns) {
        column.field = column.field.toLower();
        if (table && !column.compute)
            table->layout().indexOf(column.field);
    }
    // Taken before the selection: a change that slips in between then makes the model stale
    // instead of going unnoticed.
    const quint64 revision = table ? table->revision() : 0;
    std::vector<RecordNumber> records = table ? table->select(view) : std::vector<RecordNumber>();

    beginResetModel();
    m_table = table;
    m_columns = std::move(columns);
    m_view = std::move(view);
    // The filter, the sort and the buffer refer to the old source and go with it; the row style
    // and the read-only state stay.
    m_filter = {};
    m_sort.reset();
    m_buffer.reset();
    m_revision = revision;
    m_records = std::move(records);
    m_rows.clear();
    endResetModel();
}

int GridModel::columnOf(const QString& field) const
{
    const auto found = std::ranges::find(m_columns, field.toLower(), &GridColumn::field);
    return found == m_columns.end() ? -1 : static_cast<int>(found - m_columns.begin());
}

// The column must exist, as the index is not checked. Rows are not selected again, so a new sort
// key takes effect only at the next reload().
void GridModel::changeColumn(int column, const std::function<void(GridColumn&)>& change)
{
    change(m_columns[column]);
    emit headerDataChanged(Qt::Horizontal, column, column);
    announceValues();
}

void GridModel::setView(View view)
{
    m_view = std::move(view);
    reload();
}

void GridModel::setFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    reload();
}

void GridModel::setSorting(std::optional<GridSort> sort)
{
    m_sort = sort;
    reload();
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The owner's filter is asked first, so the user's filter sees only rows that pass it. Both are
// captured as copies, and the view stays usable when the model's filters change later.
View GridModel::filteredView() const
{
    View view = m_view;
    if (m_filter && view.filter)
        view.filter = [owners = m_view.filter, users = m_filter](const Row& row) { return owners(row) && users(row); };
    else if (m_filter)
        view.filter = m_filter;
    return view;
}

std::vector<RecordNumber> GridModel::selectRecords() const
{
    std::vector<RecordNumber> records = m_table->select(filteredView());
    if (m_sort)
        sortByColumn(records, *m_table, m_columns[m_sort->column], *m_sort);
    return records;
}

void GridModel::reload()
{
    if (!m_table)
        return;
    const quint64 revision = m_table->revision();
    std::vector<RecordNumber> records = selectRecords();
    // Sent once the new selection has succeeded and while the old rows are still in place, so a
    // listener can note a record here and look it up with positionOf() after reloaded().
    emit aboutToReload();
    m_revision = revision;
    m_rows.clear();

    // Not a reset of the model: that would scroll the views back to their start.
    const int before = rowCount();
    // Only the difference in length is announced, always at the end: going from 10 rows to 7
    // removes rows 7 to 9, whichever records really left. announceValues() then covers the rows
    // whose record has changed.
    const int after = static_cast<int>(records.size());
    if (after > before)
        beginInsertRows({}, before, after - 1);
    else if (after < before)
        beginRemoveRows({}, after, before - 1);
    m_records = std::move(records);
    if (after > before)
        endInsertRows();
    else if (after < before)
        endRemoveRows();
    emit reloaded();
    announceValues();
}

// Does not touch m_revision, so a stale model stays stale.
void GridModel::refresh()
{
    m_rows.clear();
    announceValues();
}

void GridModel::announceValues()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

RecordNumber GridModel::recordAt(int position) const
{
    return position >= 0 && position < rowCount() ? m_records[position] : 0;
}

int GridModel::positionOf(RecordNumber record) const
{
    const auto found = std::ranges::find(m_records, record);
    return found == m_records.end() ? -1 : static_cast<int>(found - m_records.begin());
}

Row GridModel::rowAt(int position) const
{
    const RecordNumber record = m_records.at(position);
    if (isBuffered(record))
        return *m_buffer;
    if (!m_rows.contains(record))
        readRowsFrom(position);
    // The row asked for is inserted first, and at most 64 go into a cache of 256, so it cannot
    // have been pushed out yet. A screen larger than the cache would break this.
    return *m_rows.object(record);
}

void GridModel::readRowsFrom(int position) const
{
    // A view asks for its rows one by one as it paints them from the top, and on a share each read is a round trip:
    // the rows of a screen come in one, with their memos.
    constexpr std::size_t rowsOfAScreen = 64;
    // Rows already at hand are skipped and not counted: from position 10, with 11 to 20 cached, it
    // reads 10 and 21 to 83.
    std::vector<RecordNumber> wanted;
    for (int at = position; at < rowCount() && wanted.size() < rowsOfAScreen; ++at) {
        if (const RecordNumber record = m_records[at]; !isBuffered(record) && !m_rows.contains(record))
            wanted.push_back(record);
    }
    std::vector<Row> rows;
    try {
        rows = m_table->read(wanted);
    } catch (const Error&) {
        // A record that cannot be read spoils only its own row.
        wanted = {m_records[position]};
        // A second failure goes to the caller; look() shows it as the text of the cell.
        rows = {m_table->read(wanted.front())};
    }
    for (std::size_t index = 0; index < wanted.size(); ++index)
        m_rows.insert(wanted[index], new Row(std::move(rows[index])));
}

void GridModel::setRowStyle(StyleRule rule)
{
    m_rowStyle = std::move(rule);
    announceValues();
}

CellKind GridModel::kindOf(const Cell& cell) const
{
    return resolvedKind(m_columns[cell.column], rowAt(cell.position));
}

CellLook GridModel::look(const Cell& cell) const
{
    try {
        const Row row = rowAt(cell.position);
        const GridColumn& column = m_columns[cell.column];
        CellLook look{column.valueIn(row), column.textIn(row), resolvedKind(column, row), {}, row.isDeleted()};
        // Both rules write to the same style, the column's last, so it prevails where they
        // disagree.
        for (const StyleRule* rule : {&m_rowStyle, &column.style}) {
            if (*rule)
                (*rule)(row, look.style);
        }
        return look;
    } catch (const Error& error) {
        return {.text = error.message(), .style = {.text = Qt::red}};
    }
}

void GridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    announceValues();
}

bool GridModel::isWritable(const Cell& cell) const
{
    if (!cell.isValid() || m_table->isReadOnly())
        return false;
    const GridColumn& column = m_columns[cell.column];
    if (column.editing == Editing::Never || (column.compute && !column.store))
        return false;
    // Editing::Always lifts the read-only state of the grid, but not that of the table, which was
    // checked above.
    if (m_readOnly && column.editing != Editing::Always)
        return false;
    return !column.readOnlyIf || !column.readOnlyIf(rowAt(cell.position));
}

// Reads the record from the table and not from the cache, so that only what the user changed
// counts as a change.
void GridModel::store(const Cell& cell, const Value& value)
{
    const GridColumn column = m_columns[cell.column];
    const RecordNumber record = recordAt(cell.position);

    // The column's rule may talk to the user, so it runs before the table is locked; what it changed is carried over.
    const Row before = isBuffered(record) ? *m_buffer : m_table->read(record);
    Row after = before;
    if (column.store)
        column.store(after, value);
    else
        after.set(column.field, value);
    const bool different = change(record, [&](Row& row) { applyChanges(before, after, row); });
    if (different)
        emit stored(record, cell.column);
}

// The edit works on a copy, which allows the comparison and leaves the row untouched if the edit
// throws.
bool GridModel::change(RecordNumber record, const std::function<void(Row&)>& edit)
{
    bool different = false;
    const auto editAndCompare = [&](Row& row) {
        Row edited = row;
        edit(edited);
        different = !edited.sameContent(row);
        row = std::move(edited);
    };
    if (isBuffered(record)) {
        editAndCompare(*m_buffer);
    } else {
        // The model's own write raises the revision too. A model that was current takes the new
        // number over; one that was stale keeps the old one, or the changes of others would be
        // forgotten.
        const bool wasCurrent = !isStale();
        m_table->modify(record, editAndCompare);
        if (wasCurrent)
            m_revision = m_table->revision();
    }
    refresh();
    return different;
}

// Taking the buffer away shows the record as the table has it; nothing is written.
void GridModel::setBuffer(std::optional<Row> row)
{
    m_buffer = std::move(row);
    refresh();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    return role == Qt::DisplayRole && index.isValid() ? look({index.row(), index.column()}).text : QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool wantsCaption = orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole);
    return wantsCaption && section >= 0 && section < columnCount() ? m_columns[section].caption : QVariant();
}

} // namespace kelmgz
