// planbas.dbf of the admin folder: the bases of an installation, by their paths below `tdr`, the folder above the admin
// folder.
#pragma once

#include "platform/tables/table.h"

namespace kelmgz::shell {

/// The access mark of a base whose container is not there.
inline const QString unreachableMark = "?";

/// Makes the list when it is missing, and brings one of an older layout to the present one.
void ensureBaseList(const QString& listPath, const QString& tdr);

/// Drops the rows without a path, packs the list when nobody else has it open, and recomputes the access marks.
void tidyBaseList(const QString& listPath, const QString& tdr);

/// The real path of a row's container.
QString containerOf(const Row& row, const QString& tdr);

/// The live row of a container.
std::optional<Row> findBase(const Table& planbas, const QString& tdr, const QString& container);

/// `container` must lie below `tdr`. The caller keeps no handle on the list, whose fields may need widening.
void addBase(const QString& listPath, const QString& tdr, const QString& container, int year);

} // namespace kelmgz::shell
