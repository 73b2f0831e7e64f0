// The fields of the tables that a scheme describes: its row template and its working table.
//
// Both hold, for each column, the value (`i_1`, `n_n` or `c_n`) and its cell link `t_n`; then the budget
// classification if the scheme asks for it; then the marks of the row, the wiring of totals and the row code `scst`.
#pragma once

#include "base/schemes/scheme.h"

namespace kelmgz {

/// The wiring has five levels of total references (`it1`…) and five of row operations (`itz1`, `itd1`…).
constexpr int wiringLevels = 5;

/// Whether a field of the descriptor's length can exist. A length of 0 stands for the default.
bool hasPossibleLength(const ColumnDescriptor& descriptor);

/// Both throw Error for a column of an impossible length.
Layout rowTemplateLayout(const Scheme& scheme);
/// `crea_tab`. Unlike a template it goes by the type word alone, and has the service condition `usltab`.
Layout workingTableLayout(const Scheme& scheme);

/// `rk`, `rasd`, `cst`, `cstv`, `pvid`, `st`, `dopkod`, `chet` and `vo`.
const QStringList& budgetCodeFields();

/// The caption of a classification or wiring field, which is the same in every view; empty for any other field.
QString serviceFieldCaption(const QString& field);

} // namespace kelmgz
