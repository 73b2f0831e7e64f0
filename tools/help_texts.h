// The help store and the user's manual of a program folder, written from the texts of data/help and
// data/instruction.
#pragma once

#include <QString>

namespace kelmgz::tools {

/// forminfo.dbf: one row per file of data/help, named by its key; the first line is the title, each further line a
/// paragraph, and a line that starts with "! " a bold heading.
void writeHelpStore(const QString& programFolder);

/// "ГМЗ.doc", the manual that the main toolbar opens: rich text, which word processors read under that name too.
/// Lines that start with "# " or "## " are headings.
void writeManual(const QString& programFolder);

} // namespace kelmgz::tools
