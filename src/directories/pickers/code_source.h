// Which table a column of a register takes its codes from, and what a choice writes into the row.
#pragma once

#include "base/session.h"
#include "classes/grid/grid_column.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

/// The cell for which a code is wanted.
struct PickedCell {
    QString registerName;
    Row row;
    QString field;
};

struct CodeSource {
    QString name; ///< of the table
    Table table;
    QString keyField = "kod";
    RowFilter offered;
    GridColumns columns;
    QString title; ///< empty: made from the caption of the cell's column
    bool hintsAtEscape = true;
};

/// Nothing when the column refers to no table or that table is missing. The register of an extra characteristic of
/// services is created at its first use.
std::optional<CodeSource> codeSourceOf(const Session& session, const PickedCell& cell);

/// A register with all its fields and rows.
std::optional<CodeSource> wholeRegister(const Session& session, const QString& name);

/// The row on which the picker starts: the cell's code, else the first of its list; 0 for the first row.
RecordNumber startingRecord(const CodeSource& source, const View& view, const QString& present);

/// Puts the chosen row's code into the field, in place of its value or at the end of its code list.
/// Throws Error when the list would outgrow the field.
void writeChoice(const PickedCell& cell, const CodeSource& source, const Row& chosen, Row& row);

/// Appends an item to a comma-separated field; throws Error when it would not fit.
void appendToList(Row& row, const QString& field, const QString& item);

/// The rows of the field catalogue in which the user sets what the register of services or of institutions shows and
/// prints.
std::optional<CodeSource> screenSettingsOf(const Session& session, const QString& registerName);

} // namespace kelmgz::directories
