// The rows of a template, marked <FormatLinen>, whose formats the rows of a table take by their field FORMATLINE.
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::output {

class PrototypeRows {
public:
    /// Numbers above `limit` are not recognised.
    explicit PrototypeRows(int limit);

    /// Records the sheet's prototype rows and empties their tags.
    void collect(workbook::Sheet& sheet);
    /// An unknown number changes nothing.
    void AppyFormatLine(int number, workbook::Sheet& sheet, int row) const;
    /// Follows rows that were inserted or deleted.
    void FormatLineDelta(const workbook::Sheet& sheet, workbook::RowShift shift);
    /// Deletes each prototype row with the row above and the row below it.
    void FormatLineDelete();

private:
    struct Place {
        workbook::Sheet* sheet;
        int row;
    };

    int m_limit;
    std::map<int, Place> m_aformatline;
};

} // namespace kelmgz::output
