// The check of a column formula that is typed straight into a scheme register.
#pragma once

#include <QStringList>

namespace kelmgz {

/// What is wrong with the text, one line for each problem.
QStringList formulaProblems(const QString& text);

/// Throws Error with the problems, followed by the forms that a formula can take.
void requireSoundFormula(const QString& text);

} // namespace kelmgz
