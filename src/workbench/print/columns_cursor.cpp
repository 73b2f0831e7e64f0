/*
 * Copies the chosen fields of each row into a table whose columns are named by position: the third
 * field becomes C_4.
 */
#include "workbench/print/columns_cursor.h"

namespace kelmgz::workbench {

output::DataTable columnsCursor(const QStringList& fields, const std::vector<Row>& rows)
{
    QStringList names;
    for (qsizetype i = 0; i < fields.size(); ++i)
        names << "C_" + QString::number(i + 2);
    output::DataTable table = output::DataTable::withFields(names);
    for (const Row& row : rows) {
        output::DataRow values;
        for (const QString& field : fields) {
            // A field that this row lacks gives a blank, the same as an empty name.
            const Value value = field.isEmpty() || !row.has(field) ? Value(QString()) : row.value(field);
            values << (value.type() == Value::Type::Text ? Value(value.text().trimmed()) : value);
        }
        table.rows.push_back(values);
    }
    return table;
}

} // namespace kelmgz::workbench
