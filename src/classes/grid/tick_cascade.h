// Passing a tick down a list whose rows form an outline, such as the list of the exchange form.
#pragma once

#include "platform/tables/table.h"

namespace kelmgz {

/// Gives the tick of a record to every row below it in the outline `ur1` to `ur4` that agrees with its institution,
/// service and table code, as far as it has them. A service row (a service and no table code) reaches every table of
/// its institution and service in its part (`ur1`): its own outline code is only the least of its tables' levels,
/// which need not begin theirs. A row outside the outline passes nothing on.
void cascadeTick(Table& list, RecordNumber clicked, const QString& field);

} // namespace kelmgz
