// The tags that set the font of a part of a cell's text: "ab<Ж>cd</Ж>ef", "<ШрРазмер=14>Итог".
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::output {

/// Turns the font tags of every cell into fonts. Without its closing tag one holds to the end of the cell.
void applyFontTags(workbook::Sheet& sheet);

} // namespace kelmgz::output
