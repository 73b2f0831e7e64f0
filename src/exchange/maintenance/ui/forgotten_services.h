// The list of services that the check would remove, shown before it does.
#pragma once

#include "exchange/maintenance/database_check.h"
#include "platform/desktop/ui/workspace.h"

namespace kelmgz::exchange {

/// Holds the caller until the list is closed; false when it was left with Esc.
bool showForgottenServices(Workspace& workspace, const QList<ForgottenService>& services, const QString& title);

} // namespace kelmgz::exchange
