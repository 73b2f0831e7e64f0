// Builds the sheet of a report: title, header, data rows under their group rows, and totals as live formulas.
#pragma once

#include "output/data_table.h"
#include "output/report/report_layout.h"
#include "platform/desktop/desktop.h"
#include "platform/workbook/workbook.h"

namespace kelmgz::output {

constexpr auto reportDateFormat = "dd/mm/yyyy";
/// What a column of the format "0.00" shows.
constexpr auto reportMoneyFormat = "## ### ### ##0.00";

/// `names` serves the expressions of the groups beside the fields. Throws Error for a bad formula or expression.
workbook::Workbook buildReport(Desktop& desktop, const ReportLayout& layout, const DataTable& data,
                               const NameLookup& names);

} // namespace kelmgz::output
