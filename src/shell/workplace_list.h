// The workplaces of a base that a user may pick from.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// A table in memory with the fields `otdel`, `parol`, `pril` and `pri`, ordered by `pri`. The present workplace is
/// added to the base when it is missing.
Table listWorkplaces(const Session& session);

/// The row of that list that stands for the present workplace; 0 when there is none.
RecordNumber findOwnWorkplace(const Session& session, const Table& list);

} // namespace kelmgz::shell
