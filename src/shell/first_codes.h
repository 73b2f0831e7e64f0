// What the first-run checklist knows of the registers: whether each holds a complete record, and the repairs that
// make a record complete where one name can stand for the other.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// `rkod_ved`, `rkod_gu` and `rkod_org`: the code of a complete record of each register, or empty.
struct FirstCodes {
    QString rkod_ved;
    QString rkod_gu;
    QString rkod_org;
    QString rkod_kp; ///< kept for the callers of the checklist; the checklist itself does not use it
};

/// The lowest codes of the three registers; empty for a register without rows, one that cannot be read, or one whose
/// lowest code is the placeholder "*".
FirstCodes readFirstCodes(const Session& session);

/// No character field holds the placeholder "*"; other fields are not examined.
bool isComplete(const Row& row);

/// The code of the record that the user left a register view on, once its names are repaired, or empty when the
/// record is still incomplete. The repairs are stored unless the session may only read.
QString completedCode(const Session& session, const QString& table, const Row& left);

/// Gives every row of the table without a department the department `code`, as one update. Nothing under the
/// read-only code.
void fillMissingDepartment(const Session& session, const QString& table, const QString& code);

} // namespace kelmgz::shell
