// The files that an administrator hands to all workstations through the admin folder.
#pragma once

#include "base/session.h"

namespace kelmgz::exchange {

/// Copies the structure package, the name table and the help store into the program folder where the admin folder has
/// newer ones, and reminds the administrator when the base lags behind the package. What cannot be copied stays as it
/// was.
void nvers06(const Session& session);

} // namespace kelmgz::exchange
