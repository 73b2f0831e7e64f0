// The files that hold BaseSettings, and the daily switches of the workstation.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// Lays the settings that a variable file of the data folder holds over `settings`. The folder is shared, so anything
/// in the file that is no base setting of the right type is passed over.
void overlayBaseSettings(BaseSettings& settings, const QString& path);

/// The start values under what stust8.mem of the session's base holds.
BaseSettings readBaseSettings(const Session& session, BaseSettings start = {});

/// Writes stust8.mem. Throws Error without the administrator's rights.
void writeBaseSettings(const Session& session, const BaseSettings& settings);

/// egd_ust.mem of the work folder.
void readDailySwitches(Session& session);
void writeDailySwitches(const Session& session);
void eraseDailySwitches(const Session& session);

} // namespace kelmgz::shell
