// The tags that mark a table area and choose its rows: <TableSelectK>=, <TableNameK>=, <TablePoleK>=, <TableSortK>=.
#pragma once

#include "output/data_table.h"
#include "platform/workbook/sheet.h"

namespace kelmgz::output {

struct TableTag {
    workbook::Address cell; ///< the first cell of the area
    std::optional<QString> query;
    QString name;
    QString fields; ///< empty: all
    QString order;
};

/// Finds the tags of one suffix and empties those of the fields and the order. Cells written as data are passed over.
std::optional<TableTag> takeTableTag(workbook::Sheet& sheet, const QString& suffix);

/// The rows that pass the condition, in the order and with the fields of the tag. Each of the three is made of
/// expressions over the table's fields; an order may also name a chosen field by its alias or position. Throws Error.
DataTable selectRows(const DataTable& table, const TableTag& tag, const QString& condition);

} // namespace kelmgz::output
