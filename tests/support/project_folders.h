// Where the sources and the built programs are.
#pragma once

#include <QString>

namespace kelmgz::test {

/// Both end with a slash.
QString sourceFolder();
QString buildFolder();

} // namespace kelmgz::test
