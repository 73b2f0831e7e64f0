// The check of a column formula that is typed straight into a scheme register.
#pragma once

#include "platform/desktop/desktop.h"

namespace kelmgz {

/// What is wrong with the text, one line for each problem.
QStringList formulaProblems(const QString& text);

/// Tells the user the problems together with the forms that a formula can take; true when there are none.
bool checkFormula(Desktop& desktop, const QString& text);

} // namespace kelmgz
