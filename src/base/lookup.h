// The one-value lookup. It reads the whole table: where the key is known, Table::find is the way.
#pragma once

#include "base/session.h"

namespace kelmgz {

enum class Pick { Smallest, Largest };

/// The smallest or largest value of a field among the live rows that pass. Without such a row it is the empty value of
/// the field's type; it is null when the table lacks the field.
Value voc_temp(const Table& table, const QString& field, const RowFilter& condition = {}, Pick pick = Pick::Smallest);

/// The same for a table of the data folder; null also when the table is missing.
Value voc_temp(const Session& session, const QString& table, const QString& field, const RowFilter& condition = {},
               Pick pick = Pick::Smallest);

} // namespace kelmgz
