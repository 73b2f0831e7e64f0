// Rows on their way into a workbook. Unlike a stored table it limits neither the length nor the type of a value.
#pragma once

#include "platform/expression/expression.h"
#include "platform/tables/table.h"

namespace kelmgz::output {

using DataRow = QList<Value>;

struct DataTable {
    Fields fields;
    std::vector<DataRow> rows; ///< one value for each field

    static DataTable of(const Table& table, const View& view = {});
    /// No rows yet, and fields of which only the names matter.
    static DataTable withFields(const QStringList& names);

    int fieldCount() const { return static_cast<int>(fields.size()); }
    int rowCount() const { return static_cast<int>(rows.size()); }
    /// In any letter case; -1 when there is no such field.
    int find(const QString& field) const;
    /// The row's fields, and then `others`, for an expression. The table and the row must outlive the result.
    NameLookup namesIn(const DataRow& row, NameLookup others = {}) const;
};

} // namespace kelmgz::output
