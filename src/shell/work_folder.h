// The work folder of a running copy: res/, the login name when folders are per user, and a digit for a further copy.
#pragma once

#include "base/session.h"
#include "platform/files/file.h"

namespace kelmgz::shell {

/// Takes the first folder that no other copy holds, asking before each further one, and clears away the last run's
/// scratch files. Sets `dfoxus` and `sys0_`. The folder is this copy's for as long as the returned file is open;
/// nothing is returned when the user gives up.
std::optional<File> claimWorkFolder(Session& session, bool perUser);

} // namespace kelmgz::shell
