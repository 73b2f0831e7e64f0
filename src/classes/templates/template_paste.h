// What a right click does in a row template: filling a column, and pasting lines of text as rows.
#pragma once

#include "platform/tables/table.h"

namespace kelmgz {

/// Writes the value that one row has left of a link field into that column of every row.
void fillColumn(Table& rowTemplate, RecordNumber record, const QString& linkField);

/// The lines of a text, wrapped at blanks to a width, without runs of blanks and without control characters.
QStringList wrappedLines(const QString& text, int width);

/// The first line goes into a text field of the row and every further one into a new row behind it. The rows that
/// follow are numbered on, and references follow them. `code` is the template's table code.
void pasteLines(Table& rowTemplate, const QString& code, RecordNumber record, const QString& field,
                const QString& text);

} // namespace kelmgz
