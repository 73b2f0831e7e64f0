// Takes what a grid shows on its way to the spreadsheet.
#pragma once

#include "classes/grid/grid_content.h"
#include "output/data_table.h"

namespace kelmgz::output {

struct StagedColumn {
    QString im;            ///< the caption
    bool visi = false;     ///< hidden in the quick report
    bool calc_col = false; ///< calculated, and so shaded in the quick report
};

struct StagedGrid {
    DataTable qgridexl;        ///< its fields are "COL_" and the column's position in the grid
    QList<StagedColumn> tnaim; ///< one for each field
};

/// Entry k belongs to the k-th column on a numbered field (C_n, N_n or I_n).
struct ColumnMarks {
    QList<bool> hidden;
    /// When it is given, the columns of the budget classification count as calculated too.
    std::optional<QList<bool>> calculated;
};

/// Stages the shown columns and the live rows, in the grid's order. Long texts are left out, and so are the service
/// columns of working tables and row templates, and the rows that a shown column `iskl_exl` marks.
StagedGrid grid_exl(const GridContent& grid, const ColumnMarks& marks = {});

} // namespace kelmgz::output
