/*
 * Locates the value and link fields of a scheme's columns in a row layout, and gives rows the
 * number by which they are matched and sorted.
 */
#include "workbench/calculation/value_columns.h"

namespace kelmgz::workbench {

QList<ValueColumn> valueColumns(const Scheme& scheme, const Layout& layout)
{
    QList<ValueColumn> columns;
    for (const SchemeColumn& column : scheme.columns()) {
        // A missing field has a negative index, so the larger of the two is the field that exists.
        const int value = std::max(layout.find(numberField(column.number)), layout.find(textField(column.number)));
        const int link = layout.find(linkField(column.number));
        if (value >= 0 && link >= 0)
            columns << ValueColumn{column, layout.field(value), value, link};
    }
    return columns;
}

int rowNumberOf(const Row& row)
{
    static const QString number = "i_1";
    const int index = row.layout().find(number);
    return index >= 0 ? row.integer(index) : row.integer("scst");
}

void sortByRowNumber(std::vector<Row>& rows)
{
    // A multimap keeps rows of equal number in their earlier order, so copies and added rows do
    // not change places.
    std::multimap<int, Row> sorted;
    for (Row& row : rows) {
        const int number = rowNumberOf(row);
        sorted.emplace(number, std::move(row));
    }
    rows.clear();
    for (auto& [number, row] : sorted)
        rows.push_back(std::move(row));
}

} // namespace kelmgz::workbench
