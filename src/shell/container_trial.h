// Start-up's look at the database container before anybody works with it.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// When the container's index is damaged: packs the data folder into BASERR.ARJ for the developers, rebuilds the index
/// and tells the user what was done.
void baseerr(const Session& session);

/// Reads the container, waiting with the user for as long as maintenance holds it. False when the user stops waiting;
/// throws when the container is damaged.
bool openContainerOnTrial(const Session& session);

} // namespace kelmgz::shell
