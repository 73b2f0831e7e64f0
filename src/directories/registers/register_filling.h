// The outside sources from which an empty register is filled once.
#pragma once

#include "base/session.h"
#include "classes/grid/grid_column.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

/// Appends the live rows of `source`, unless the register has a row by now.
void fillEmptyRegister(Table& table, const Table& source);

/// Gives an empty register of legal acts one row for each file of the folder.
void fillFromActsFolder(const QString& folder, Table& gspnpa);

/// Rows that the user reviews before they go into the register.
struct Candidates {
    Table rows;
    GridColumns columns;
};

/// For an empty register of institutions or of departments, asks whether to take them from the budget department's
/// base. Nothing for any other register, without that base, or when the user declines.
std::optional<Candidates> askBudgetCandidates(const Session& session, const Register& reg);

} // namespace kelmgz::directories
