// The print templates, kept as text in data/templates and made into workbooks. A file NAME.txt gives NAME.xlt.
// Each line is one of these; "#" starts a comment line:
//
//     folder data              the template belongs in the data folder, not in the admin folder
//     include FILE             the lines of another file of data/templates, which is named *.inc
//     style NAME WORD...       a name for some style words
//     sheet NAME
//     page WORD...             landscape, fit (one page wide), centred, margins=LEFT,RIGHT,TOP,BOTTOM in centimetres,
//                              title-rows=FIRST:LAST
//     header TEXT, footer TEXT
//     columns WIDTH...         from column A on; 12*3 stands for three columns
//     row [HEIGHT]             starts the next row; without a height in points it fits its contents
//     break                    the current row starts a page
//     CELLS WORD... [| TEXT]   CELLS are B, B:K or 2:11 of the current row; the text, with \n for a line break, goes
//     into
//                              the first of them
//     repeat FIRST LAST        the lines up to "end", with {n} and {n+20} replaced
//
// Style words: font="NAME" size=N bold italic underline wrap shrink left centre right justify top middle bottom
// rotate=DEGREES box line-below fill=COLOUR format="FORMAT", and merge or merge=ROWS.
#pragma once

#include "platform/workbook/workbook.h"

namespace kelmgz::tools {

/// Throws Error, quoting the line, for one that it cannot read.
workbook::Workbook workbookFromText(const QString& text);

enum class TemplateFolder { Admin, Data };

/// Stores the templates that belong in that kind of folder.
void writePrintTemplates(TemplateFolder kind, const QString& folder);

} // namespace kelmgz::tools
