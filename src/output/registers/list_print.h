// The print of a departmental list of services and works through the template "perehen.xlt" of the data folder.
#pragma once

#include "base/session.h"

namespace kelmgz::output {

/// Offers the template two tables: `cur22`, the list's main rows with the department's name `im_ved`, and `ann`, one
/// row for each registry number with all its institutions. Throws Error.
void printDepartmentalList(const Session& session, const QString& tableName, const QString& title);

/// Hands the template to the spreadsheet for editing.
void editListTemplate(const Session& session);

} // namespace kelmgz::output
