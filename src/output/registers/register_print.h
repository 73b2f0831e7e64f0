// The print of the services or the institutions register, with the columns that the field catalogue ticks.
#pragma once

#include "base/session.h"

namespace kelmgz::output {

/// `title` heads the print unless the catalogue gives a heading. Throws Error.
void printRegister(const Session& session, const QString& tableName, const QString& title);

} // namespace kelmgz::output
