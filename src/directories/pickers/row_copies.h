// The pickers that copy a whole row instead of a code: a scheme from the other scheme register, and a service from the
// basic list.
#pragma once

#include "base/session.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

struct SchemeCopy {
    const Register& target;
    const Table& source;
    Row origin;   ///< the row of the target on which adding began; blank when there was none
    QString rved; ///< the department that the workbench has selected
};

/// Fills `record` of the new rows from the chosen scheme. A scheme marked `umol` brings the other marked ones that the
/// origin's department and group lack. Returns why the copying stopped; empty when it did not.
QString copySchemes(const SchemeCopy& copy, const Row& chosen, Table& qe, RecordNumber record);

/// "gsperbz" for "gspervmz".
QString basicListOf(const QString& departmentalList);

enum class ListedTexts {
    Replace,
    KeepOwn, ///< the indicators and acts that the department has written stay
};

/// Gives a row of a departmental list the values of a row of the basic list.
void takeFromBasicList(const Session& session, const Row& basic, ListedTexts texts, Row& row);

} // namespace kelmgz::directories
