/*
 * Copies the rows of a table view into plain lists beside their field descriptions, and resolves
 * field names to the values of one row.
 */
#include "output/data_table.h"

namespace kelmgz::output {

DataTable DataTable::of(const Table& table, const View& view)
{
    // Values are added in field order, so one index serves both `fields` and a row.
    DataTable data{table.layout().fields()};
    for (const Row& row : table.rows(view)) {
        DataRow& values = data.rows.emplace_back();
        for (int field = 0; field < data.fieldCount(); ++field)
            values += row.value(field);
    }
    return data;
}

DataTable DataTable::withFields(const QStringList& names)
{
    DataTable data;
    for (const QString& name : names)
        data.fields += Field::memo(name);
    return data;
}

int DataTable::find(const QString& field) const
{
    const auto found = std::ranges::find_if(
        fields, [&](const Field& own) { return own.name.compare(field, Qt::CaseInsensitive) == 0; });
    return found == fields.end() ? -1 : static_cast<int>(found - fields.begin());
}

NameLookup DataTable::namesIn(const DataRow& row, NameLookup others) const
{
    // The lookup keeps `this` and a reference to the row, so both must outlive it.
    return [this, &row, others = std::move(others)](const QString& name) -> std::optional<Value> {
        // Only the part after the last dot counts: "q12.vkl" looks for "vkl".
        const int index = find(name.section('.', -1));
        if (index < 0)
            return others ? others(name) : std::nullopt;
        // Character values are padded with blanks to the field width: "ab" in a field of width 5
        // gets three.
        if (fields[index].type == FieldType::Character)
            return row[index].text().leftJustified(fields[index].width);
        return row[index];
    };
}

} // namespace kelmgz::output
