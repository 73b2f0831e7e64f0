// Small schemes and row templates, written down in a line or two.
#pragma once

#include "base/schemes/scheme.h"
#include "platform/tables/table.h"

namespace kelmgz::test {

/// A row of `gspku` with a row number, a name, and from column 3 on one number column for each formula.
Row schemeWith(const QString& code, const QStringList& formulas, const SchemeScope& scope = {});

/// A row from cells such as "i_1=2 n_3=1.5 calc_mark=+"; a leading "*" marks it deleted.
Row rowWith(const Layout& layout, const QString& cells);

/// The fields of each row joined by "|", with a leading "*" for a row marked deleted.
QStringList cellsOf(const std::vector<Row>& rows, const QStringList& fields);
QStringList cellsOf(const Table& table, const QStringList& fields);

} // namespace kelmgz::test
