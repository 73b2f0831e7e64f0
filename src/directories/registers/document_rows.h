// The rows of a document put into a register: a list of services of a sphere, or a row template.
#pragma once

#include "base/session.h"

namespace kelmgz::directories {

/// The stamp that an import or a synchronisation of a list writes into `klient`: the machine directly followed by
/// the date and the time, "ПК-1 # ivanov29/12/2030 14:05".
QString listStamp(const Session& session, const QDateTime& moment = QDateTime::currentDateTime());

/// Replaces the live rows of `target` (table `name`) by the imported rows, which take the first records marked
/// deleted before new ones. A reused record of a list is blanked first, so that a new service inherits nothing of
/// the old one; in a row template the columns that the document does not feed keep what they held. Then every row
/// is brought in line: a template's `scst` takes `i_1`, a basic list's `kod` takes `C_3`, and both lists take the
/// stamp. Returns whether the target had rows before; the database check removes them for good.
bool putImportedRows(Table& target, const QString& name, const Table& imported, const QString& stamp);

} // namespace kelmgz::directories
