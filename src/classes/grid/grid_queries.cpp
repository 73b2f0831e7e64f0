/*
 * Answers questions about rows through the column descriptions, so computed columns can be
 * filtered and searched like fields, while psum() needs a real field. columnType() supplies the
 * type by which columnFilter() chooses its comparison. findText() reads through the model and so
 * sees the buffered row; psum() scans the table and does not.
 */
#include "classes/grid/grid_queries.h"

namespace kelmgz {

namespace {

bool standsInRelation(const Decimal& left, QChar sign, const Decimal& right)
{
    if (sign == '>')
        return left > right;
    if (sign == '<')
        return left < right;
    // Any sign but '#' means equality here. For 5 and 5, '#' compares true with false and rejects
    // the row.
    return (left == right) == (sign != '#');
}

} // namespace

Value::Type columnType(const GridColumn& column, const Table& table)
{
    const Field* field = column.fieldIn(table.layout());
    // A column without a field has no declared type, so its value in the first row tells, or in a
    // blank row when the table is empty.
    return field ? field->valueType() : column.valueIn(table.first().value_or(table.blankRow())).type();
}

RowFilter columnFilter(const GridColumn& column, Value::Type type, const FilterEntry& entry)
{
    if (entry.text.trimmed().isEmpty() || type == Value::Type::Logical)
        return {};
    if (type == Value::Type::Number) {
        const Decimal typed = Decimal::leadingNumber(QString(entry.text).replace(',', '.'));
        return [=](const Row& row) { return standsInRelation(column.valueIn(row).number(), entry.sign, typed); };
    }
    return [=](const Row& row) {
        // A filter on the real text of a masked column would give the text away letter by letter.
        QString text = column.masked ? column.textIn(row) : column.valueIn(row).toText();
        // Padding to the field's width lets typed trailing blanks match: "ab" in a field of width
        // 5 is found by "b ".
        if (const Field* field = column.fieldIn(row.layout()); field && field->type == FieldType::Character)
            text = text.leftJustified(field->width);
        // Only the first occurrence counts: "an" in "banana" is at 2, so a wanted position of 4
        // does not match.
        const qsizetype place = text.indexOf(entry.text) + 1;
        return entry.position > 0 ? place == entry.position : place > 0;
    };
}

std::optional<Decimal> psum(const Table& table, const View& view, const GridColumn& column)
{
    const Field* field = column.fieldIn(table.layout());
    if (!field || field->valueType() != Value::Type::Number)
        return std::nullopt;

    const bool hasTotals = table.layout().has("calc_mark");
    Decimal sum;
    table.scan(
        [&](const Row& row) {
            if ((!view.filter || view.filter(row)) && !(hasTotals && row.logical("calc_mark")))
                sum += row.number(column.field);
        },
        view.deleted);
    return sum;
}

std::optional<Cell> findText(const GridModel& model, const QList<int>& columns, const Cell& from, const QString& text,
                             Direction direction)
{
    const qint64 width = columns.size();
    const qint64 cells = width * model.rowCount();
    if (cells == 0 || text.isEmpty())
        return std::nullopt;

    // Cells are numbered row by row over the searched columns; a missing position or column counts
    // as the first.
    const qint64 start = std::max(from.position, 0) * width + std::max<qint64>(columns.indexOf(from.column), 0);
    int rowPosition = -1;
    Row row;
    for (qint64 step = 1; step <= cells; ++step) {
        // With 3 columns and 4 rows, from place 5, forward tries 6 and backward (5 + 11) % 12 = 4.
        // The last step comes back to the starting cell itself.
        const qint64 place = (start + (direction == Direction::Forward ? step : cells - step)) % cells;
        const Cell cell{static_cast<int>(place / width), columns[place % width]};
        if (std::exchange(rowPosition, cell.position) != cell.position)
            row = model.rowAt(cell.position);
        const GridColumn& column = model.columns()[cell.column];
        if (column.valueIn(row).type() == Value::Type::Logical)
            continue;
        if (column.textIn(row).contains(text, Qt::CaseInsensitive)
            || (column.grouped && column.entryIn(row).contains(text)))
            return cell;
    }
    return std::nullopt;
}

} // namespace kelmgz
