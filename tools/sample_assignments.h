// The saved assignments and plans of the sample base, made by the workbench's own rules from data/sample/assignments.
#pragma once

#include "base/session.h"

namespace kelmgz::tools {

void saveSampleAssignments(const QString& dataFolder, int year);

} // namespace kelmgz::tools
