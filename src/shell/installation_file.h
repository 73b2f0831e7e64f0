// kelmgz.ini of the program folder: the role codes and the other settings of the installation, for an administrator to
// edit with any text editor.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// Writes the file with the defaults when there is none. Throws Error when it cannot be read: falling back to the
/// default codes would hand out rights.
InstallationSettings readInstallationFile(const QString& programFolder);

} // namespace kelmgz::shell
