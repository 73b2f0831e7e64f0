// The settings form: the choice of a base, its settings, the requisites of the installation, copies and restores.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"

namespace kelmgz::shell {

struct SettingsOutcome {
    bool baseChosen = false;
    bool baseAdded = false; ///< to the shared list; during start-up this ends the run
    bool endsRun = false;
};

/// Returns when the form has closed, with all its tables.
SettingsOutcome runSettingsForm(Session& session, Workspace& workspace);

} // namespace kelmgz::shell
