// Recalculating and filling the open table: the buttons "!" and "Создать" / "Обновить".
#pragma once

#include "workbench/calculation/link_sources.h"
#include "workbench/table/table_fill.h"
#include "workbench/workbench.h"

namespace kelmgz::workbench {

bool canRecalculate(const Workbench& bench);

/// Tells the user what went wrong on the way, and returns false when a formula could not be evaluated. Throws Error,
/// leaving the table as it was, when a result does not fit its column. Does nothing in the year-to-date view.
bool recalculateTable(Workbench& bench, LinkMode mode = LinkMode::Check);

/// After the scheme of the open table may have been changed in another window: applies it and recalculates.
void applyChangedScheme(Workbench& bench);

bool canFill(const Workbench& bench);
/// Gives an empty table its rows, and refreshes the linked cells of any other.
void fillTable(Workbench& bench, const DateChooser& chooseDate);
void createRows(Workbench& bench, const DateChooser& chooseDate);

/// Puts rows into the working table as a change that is still to be saved.
void changeRows(Workbench& bench, const std::vector<Row>& rows);

} // namespace kelmgz::workbench
