// The import of a list of services and works: fixed raw layouts with long texts, a start row kept for the whole base,
// and fixed result layouts in the columns of the lists.
#pragma once

#include "exchange/import/import_rows.h"

namespace kelmgz::exchange {

enum class ListKind {
    Basic,        ///< `gsperb` and a sphere letter
    Departmental, ///< `gspervm` and a sphere letter
};

Layout serviceListRawLayout(ListKind kind);

/// The start row of the base, as the user typed it, from "npost.mem" of the data folder; empty when there is none.
QString storedStartRow(const QString& dataFolder);
void storeStartRow(const QString& dataFolder, const QString& text);

/// Reads from the prepared sheet's row `startRow` - 1 (a start below 2 counts as 2) down to the first row whose first
/// cell is empty; the fifth prepared row never ends the read. The first row read gives only its numbers.
RawRows readServiceListRows(const documents::SheetTable& sheet, const Description& description, ListKind kind,
                            int startRow);

/// The rows in the list's columns: each long text whole in its "_MEM" column and cut in its namesake. Rows whose
/// number is empty or begins with "0", a point or a sign are left out. `placed` decides which raw rows count, as in
/// every import; Error "Ошибка в описании формы." when none is left.
Table serviceListResult(const RawRows& raw, ListKind kind, const std::vector<PlacedColumn>& placed);

} // namespace kelmgz::exchange
