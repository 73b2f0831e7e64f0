// The copy of a table of the official-site part, written on every save for the site's converter to read.
#pragma once

#include "workbench/table/working_table.h"

namespace kelmgz::workbench {

/// Does nothing while the folder `vvvgmu` is not set or not there.
void writeSiteCopy(const Session& session, const WorkingTable& table);

} // namespace kelmgz::workbench
