// The rows that explain a cell of the open table.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

struct SourceRows {
    /// `i_1`, `summa`, the row's name `c_2`, service and column `gu_col`, the table's name `im`, `kod_org`, `dv`,
    /// `calc_mark`.
    Table rows;
    Decimal sum; ///< of those that are no totals
};

/// `is_dan`: the saved row that a table link of a column names, and the rows that add up to it.
SourceRows is_dan(const Workbench& bench, int column, const CellLink& link);

/// `is_svod`: a row of the consolidated table as each institution, or each date, has saved it. The result has the
/// working table's layout, with the institution in `c_2`.
Table is_svod(const Workbench& bench, const Row& consolidated);

} // namespace kelmgz::workbench
