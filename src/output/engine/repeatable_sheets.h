// The sheets of a template, marked <COPY>=step, of which every repeated export fills one more copy.
#pragma once

#include "platform/workbook/workbook.h"

namespace kelmgz::output {

class RepeatableSheets {
public:
    /// Empties the tags of at most `limit` sheets and keeps an unfilled spare of each at the end of the workbook.
    void collect(workbook::Workbook& book, int limit);
    /// The spares are the last sheets; nothing is written to them.
    int spareCount() const { return static_cast<int>(m_sheets.size()); }
    /// Inserts a fresh copy of each, its step behind the previous copy.
    std::vector<workbook::Sheet*> addCopies(workbook::Workbook& book);
    void removeSpares(workbook::Workbook& book);

private:
    struct Repeatable {
        const workbook::Sheet* spare;
        QString name;
        int after; ///< the sheet behind which the next copy goes
        int step;
    };

    std::vector<Repeatable> m_sheets;
};

} // namespace kelmgz::output
