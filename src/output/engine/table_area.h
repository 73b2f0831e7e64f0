// Writing a table into its area of a template: the row of its tag and the two rows below it.
#pragma once

#include "output/data_table.h"
#include "output/engine/prototype_rows.h"

namespace kelmgz::output {

/// Whether the texts of a table can be tags of further tables.
enum class Origin {
    Data,
    Layout, ///< lines that the program wrote: one that begins with <TableNameK>= brings in that table
};

enum class Copy {
    CellByCell, ///< further rows are copies of the area's second row
    AsBlock,    ///< further rows are new ones in the format of the first, and FORMATLINE leaves no gap
};

struct AreaOptions {
    Copy copy = Copy::CellByCell;
    Origin origin = Origin::Data;
    std::optional<QString> zeroText;      ///< written in place of a zero
    std::optional<QString> emptyDateText; ///< written in place of an empty date
    QList<int> shadedColumns;             ///< counted from 0 at the tag
    QList<std::pair<int, int>> decimals;  ///< by column, counted from 1 at the tag
};

/// Makes room for the rows beyond three. A field FORMATLINE is not written: it names each row's prototype.
void fillArea(workbook::Sheet& sheet, workbook::Address tag, const DataTable& table, PrototypeRows& prototypes,
              const AreaOptions& options);

} // namespace kelmgz::output
