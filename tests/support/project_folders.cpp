/*
 * Returns the two folder macros, each joined to its slash at compile time.
 */
#include "support/project_folders.h"

namespace kelmgz::test {

QString sourceFolder()
{
    return KELMGZ_SOURCE_FOLDER "/";
}

QString buildFolder()
{
    return KELMGZ_BUILD_FOLDER "/";
}

} // namespace kelmgz::test
