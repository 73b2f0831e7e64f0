// Choosing the budget data table of a scheme, from which its "БД" links read.
#pragma once

#include "base/session.h"

namespace kelmgz {

/// The new value of `bud_fil`; nothing when the user cancelled. Throws Error for a table without the classification.
std::optional<QString> chooseBudgetFile(Session& session, const QString& bud_fil);

} // namespace kelmgz
