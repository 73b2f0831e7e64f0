// Where the protected workbook of an approved assignment is stored: in the folder of the institution's department.
#pragma once

#include "base/session.h"

namespace kelmgz {

/// "МЗ_0001000101_12_1_15_01_2026" for the act 12/1, without an extension, as the field `zadanie` holds it.
/// Every character that a file name cannot hold becomes "_".
QString storedWorkbookName(const QString& kod_org, const QString& npu, QDate gotov);

/// The real path of the workbook of that name.
QString storedWorkbookPath(const Session& session, const QString& kod_ved, const QString& name);

} // namespace kelmgz
