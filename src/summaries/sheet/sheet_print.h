// The prints of the information sheet. Each makes the table `q11`, which both templates name.
#pragma once

#include "base/session.h"

namespace kelmgz::summaries {

inline const QString stackedTemplate = "egrl7.xlt";
inline const QString plainTemplate = "egrl.xlt";

/// One row per entity, with all fields but the date and the stamp.
Table plainPrintTable(const Table& egrl, const View& view);

/// One column per number `kol` of the descriptions. Further fields with a number that is taken come as extra rows under
/// the entity's own, in the column of the number 5.
Table stackedPrintTable(const Table& egrl, const Table& descriptions, Deleted deleted);

/// Twenty numbered rows to fill in by hand.
Table blankPrintTable(const Table& egrl);

void printSheet(const Session& session, const QString& templateName, const Table& q11, QDate rdv);

} // namespace kelmgz::summaries
