// Reads the records of one sheet.
#pragma once

#include "platform/workbook/sheet.h"
#include "platform/workbook/xls/records.h"

namespace kelmgz::workbook::xls {

/// What the head of the stream says for all sheets.
struct SharedTables {
    std::vector<StyleId> styles;
    std::vector<Cell> strings;
    std::vector<std::optional<SheetId>> referredSheets;
    QList<QByteArray> images;
};

/// `stream` stands at the sheet's first record.
void readSheet(Cursor stream, const SharedTables& tables, Sheet& sheet);

} // namespace kelmgz::workbook::xls
