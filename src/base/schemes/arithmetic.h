// The steps that the calculation of a row template and the recalculation of a working table have in common.
// They work on rows in table order and pass over those marked deleted. A result too wide for its field throws Error.
#pragma once

#include "base/schemes/result_mask.h"
#include "base/schemes/scheme.h"

#include <span>

namespace kelmgz {

enum class FormulaPass {
    First,    ///< the column starts from 0, which a row with a zero divisor keeps
    Repeated, ///< after the totals: a row with a zero divisor keeps its value
};

/// Computes the formula's column in the rows that meet its condition.
/// Throws FormulaError, and then has changed nothing.
void applyFormula(std::span<Row> rows, const ColumnFormula& formula, FormulaPass pass,
                  const ResultMask& mask = ResultMask());

/// Whether the row lies within the formula's condition. Where the condition cannot be read, no row can be told to lie
/// outside it, so every row counts as within.
bool liesWithinCondition(const ColumnFormula& formula, const Row& row);

/// What a formula that cannot be evaluated leaves: its evaluation starts by writing 0 into the rows within its
/// condition, so that no old figure passes for its result.
void zeroWithinCondition(std::span<Row> rows, const ColumnFormula& formula);

/// A number column that takes part in totals.
struct TotalledColumn {
    QString field;
    bool averaged = false;
};

/// The number columns of the layout that their descriptors do not leave out of totals.
QList<TotalledColumn> totalledColumns(const Scheme& scheme, const Layout& layout);

enum class TotalConstant {
    AfterEachLevel, ///< the working table's rule: applied whenever the total row is written
    NotApplied,     ///< a template applies it once, at the end
};

/// Level by level, sums the rows into the total rows that `it1` to `it5` name; a negative reference subtracts.
/// A total row with an `itzn` takes a value only where "old value `itzn` new value" holds.
void formTotals(std::span<Row> rows, const QList<TotalledColumn>& columns, TotalConstant constant);

/// Whether `itzn` is empty or one of > < = #. Totals leave a row with any other sign as it is.
bool hasSoundTotalCondition(const Row& row);

/// Level by level, combines the total rows that `itd1` to `itd5` name with the rows that name them, by the signs
/// `itz1` to `itz5`. Of several rows with one target and one sign only the last counts.
void applyRowOperations(std::span<Row> rows, const QList<TotalledColumn>& columns);

/// Combines the row with its constant `itdc` by the sign `itzc`.
void applyConstant(Row& total, const QList<TotalledColumn>& columns);

} // namespace kelmgz
