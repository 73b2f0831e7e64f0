// Writes the records of one stored sheet.
#pragma once

#include "platform/workbook/xls/drawings.h"
#include "platform/workbook/xls/shared_strings.h"

namespace kelmgz::workbook::xls {

/// What the sheets fill for the head of the stream.
struct SharedWriters {
    std::vector<StoredSheet> sheets;
    StyleWriter styles;
    SharedStringWriter strings{styles};
    DrawingWriter drawings;
    const StoredSheet* active = nullptr;
};

void writeSheet(Records& records, const StoredSheet& stored, SharedWriters& shared);

} // namespace kelmgz::workbook::xls
