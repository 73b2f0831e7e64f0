// What the pickers of the access form offer, and what it accepts as an access code.
#pragma once

#include "base/session.h"
#include "classes/grid/grid_column.h"

namespace kelmgz::shell {

bool hasCodePrefix(const InstallationSettings& installation, const QString& code);

/// The values of a field of a table of the data folder, in record order; none when the table is missing.
QList<ListItem> valuesOf(const Session& session, const QString& table, const QString& field);

/// The workplaces by department and code. Each item's value is its record of `rabmest`; its text begins with the field
/// `leading`.
QList<ListItem> workplaceItems(const Session& session, const QString& leading);

/// Gives a registered user the department and the code of a workplace.
void assignWorkplace(const Session& session, RecordNumber workplace, Row& user);

/// Appends a blank workplace, unless one is still to be filled.
void addBlankWorkplace(Table& rabmest);

} // namespace kelmgz::shell
