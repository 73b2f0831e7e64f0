/*
 * Turns the columns and records of a grid into a table of values with a parallel list of captions
 * and marks. The columns are marked first, over the whole grid, and then sifted; the rows are read
 * into the places that the grid gives them, and the field types come last, because a computed
 * column shows its type only in its values. The included columns, their sources and `tnaim` grow
 * together, so one index means the same column in all of them and in a staged row.
 */
#include "output/generator/grid_staging.h"

namespace kelmgz::output {
namespace {

bool isLink(const ShownColumn& shown)
{
    return shown.column.field.startsWith("t_");
}

bool isLeftOut(const ShownColumn& shown, const GridContent& grid)
{
    // The anchor belongs to `t_` alone, which counts only at the start of a name; the other parts
    // count anywhere in it.
    static const QRegularExpression ofTemplates("^t_|it|calc_mark|iskl_print");
    static const QRegularExpression ofWorkingTables("^t_|it|calc_mark|iskl_print|iskl_exl|scst");
    const QString& name = shown.column.field;
    if (const Field* field = shown.column.fieldIn(grid.table->layout()); field && field->type == FieldType::Memo)
        return true;
    // "qtab_" does not begin with "tab_", so a table falls under one of the two rules at most, and
    // a table with another prefix loses only its memo columns.
    if (grid.table->name().startsWith("qtab_"))
        return name.contains(ofWorkingTables);
    // A row template gives its wiring away only while the user has its link columns on screen.
    return grid.table->name().startsWith("tab_") && name.contains(ofTemplates)
           && std::ranges::none_of(grid.columns, isLink);
}

// The result runs parallel to `grid.columns`, left-out columns included, so it has to be indexed
// by the place in the grid.
QList<StagedColumn> markedColumns(const GridContent& grid, const ColumnMarks& marks)
{
    // Zeros may lead the number but not be all of it: "c_01" and "n_10" match, "c_0" does not.
    static const QRegularExpression numbered("^[cni]_0*[1-9]");
    static const QStringList classification{"rk", "rasd", "cst", "cstv", "pvid", "st", "dopkod"};
    QList<StagedColumn> columns;
    int numberedSoFar = 0;
    for (const ShownColumn& shown : grid.columns) {
        StagedColumn column{shown.column.caption, false,
                            marks.calculated && classification.contains(shown.column.field)};
        if (shown.column.field.contains(numbered)) {
            // Only numbered columns use up an entry: with rasd, c_1, st and n_2 on screen, c_1
            // takes entry 0 and n_2 entry 1. Past the end of a list value() gives false, so short
            // or empty lists are allowed.
            column.visi = marks.hidden.value(numberedSoFar);
            column.calc_col = marks.calculated && marks.calculated->value(numberedSoFar);
            ++numberedSoFar;
        }
        columns += column;
    }
    return columns;
}

/// A column with the place of its field, which is looked up once.
struct Source {
    const GridColumn* column;
    int field;

    // A masked column gives its displayed text. A negative `field` stands for a computed column,
    // which has no place in the row.
    Value valueIn(const Row& row) const
    {
        if (column->masked)
            return column->textIn(row);
        Value value = field >= 0 ? row.value(field) : column->compute(row);
        // Both texts have two characters, the width that stagedField() gives such a column.
        if (value.type() == Value::Type::Logical)
            return value.logical() ? "да" : "  ";
        return value;
    }
};

/// The type of a computed column is told by its values.
Field stagedField(const ShownColumn& shown, const Layout& layout, const Value& sample)
{
    const QString name = "COL_" + QString::number(shown.position);
    const Field* own = shown.column.fieldIn(layout);
    // Logical and masked columns reach the staged table as texts, so the type of their own field
    // no longer fits them.
    if (own && own->type != FieldType::Logical && !shown.column.masked)
        return {name, own->type, own->width, own->decimals};
    if (sample.type() == Value::Type::Number)
        return Field::numeric(name, 15, shown.column.decimals >= 0 ? shown.column.decimals : 2);
    return sample.type() == Value::Type::Date ? Field::date(name) : Field::character(name, 2);
}

/// Visits the grid's rows, each with its place, in any order. Many rows are read faster in one pass over the table.
void visitRows(const GridContent& grid, const std::function<void(std::size_t place, const Row&)>& visit)
{
    // The division is whole: of 1000 records, a grid of 49 is read one by one and a grid of 50 by
    // a scan. Under 20 records the limit is 0, and the table is scanned.
    const bool areFew = std::ssize(grid.records) < grid.table->recordCount() / 20;
    QHash<RecordNumber, std::size_t> places;
    for (std::size_t place = 0; place < grid.records.size(); ++place) {
        if (areFew)
            visit(place, grid.table->read(grid.records[place]));
        else
            places.insert(grid.records[place], place);
    }
    if (areFew)
        return;
    grid.table->scan([&](const Row& row) {
        // The scan comes in the table's order and also meets records that the grid does not show;
        // the map skips these and gives the others their place.
        if (const auto found = places.constFind(row.recordNumber()); found != places.cend())
            visit(*found, row);
    });
}

} // namespace

StagedGrid grid_exl(const GridContent& grid, const ColumnMarks& marks)
{
    StagedGrid staged;
    if (!grid.table)
        return staged;
    const Layout& layout = grid.table->layout();
    const QList<StagedColumn> marked = markedColumns(grid, marks);
    std::vector<const ShownColumn*> included;
    std::vector<Source> sources;
    int exclusionMark = -1;
    for (int index = 0; index < grid.columns.size(); ++index) {
        const ShownColumn& shown = grid.columns[index];
        // Looked up before the column can be left out, so that the mark works even where
        // `iskl_exl` itself is not staged. It stays -1 while the grid does not show that column.
        if (shown.column.field == "iskl_exl")
            exclusionMark = layout.find("iskl_exl");
        if (isLeftOut(shown, grid))
            continue;
        included.push_back(&shown);
        sources.push_back({&shown.column, shown.column.compute ? -1 : layout.indexOf(shown.column.field)});
        staged.tnaim += marked[index];
    }

    std::vector<DataRow>& rows = staged.qgridexl.rows;
    // Each record gets an empty row at its place first, since the visits may come in another
    // order.
    rows.resize(grid.records.size());
    visitRows(grid, [&](std::size_t place, const Row& row) {
        if (row.isDeleted() || (exclusionMark >= 0 && row.logical(exclusionMark)))
            return;
        rows[place].reserve(std::ssize(sources));
        for (const Source& source : sources)
            rows[place] += source.valueIn(row);
    });
    // The skipped rows are still empty here. They must go before the types are sought, as the
    // search below reads a value from each row.
    std::erase(rows, DataRow());
    for (int index = 0; const ShownColumn* shown : included) {
        // An empty value has its type too: a column of zeros stays a number.
        const auto sample = std::ranges::find_if(rows, [&](const DataRow& row) { return !row[index].isEmpty(); });
        const Value typed = sample != rows.end() ? (*sample)[index] : rows.empty() ? Value() : rows.front()[index];
        staged.qgridexl.fields += stagedField(*shown, layout, typed);
        ++index;
    }
    return staged;
}

} // namespace kelmgz::output
