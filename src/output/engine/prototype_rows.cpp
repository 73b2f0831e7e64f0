/*
 * Keeps, by number, the sheet and row of each prototype row, so that table rows can copy its
 * format. Positions stay right only if each insertion or deletion of rows is passed to
 * FormatLineDelta.
 */
#include "output/engine/prototype_rows.h"

namespace kelmgz::output {

using namespace workbook;

PrototypeRows::PrototypeRows(int limit)
    : m_limit(limit)
{
}

void PrototypeRows::collect(Sheet& sheet)
{
    static const QRegularExpression tag(R"(\A<FormatLine([1-9]\d*)>\z)");
    std::set<int> seen;
    for (const Address cell : sheet.findTexts([](const QString& text) { return text.startsWith("<FormatLine"); })) {
        const int number = tag.match(sheet.text(cell.row, cell.column)).captured(1).toInt();
        // On one sheet the first mark of a number counts and later ones keep their text; a mark on
        // a sheet collected later replaces the entry.
        if (number < 1 || number > m_limit || !seen.insert(number).second)
            continue;
        sheet.setValue(cell.row, cell.column, {});
        m_aformatline[number] = {&sheet, cell.row};
    }
}

void PrototypeRows::AppyFormatLine(int number, Sheet& sheet, int row) const
{
    if (const auto found = m_aformatline.find(number); found != m_aformatline.end())
        sheet.copyRowFormat(*found->second.sheet, found->second.row, row);
}

void PrototypeRows::FormatLineDelta(const Sheet& sheet, RowShift shift)
{
    for (auto entry = m_aformatline.begin(); entry != m_aformatline.end();) {
        Place& place = entry->second;
        int bottom = place.row;
        const bool stays = place.sheet != &sheet || shift.apply(place.row, bottom);
        entry = stays ? std::next(entry) : m_aformatline.erase(entry);
    }
}

void PrototypeRows::FormatLineDelete()
{
    while (!m_aformatline.empty()) {
        const auto [sheet, row] = m_aformatline.begin()->second;
        // Row 5 takes rows 4 to 6 with it, row 1 only 1 and 2. FormatLineDelta then drops the
        // entries in the deleted rows, which ends the loop, and moves those below.
        const int first = std::max(row - 1, 1);
        const int count = row + 2 - first;
        sheet->deleteRows(first, count);
        FormatLineDelta(*sheet, {first, -count});
    }
}

} // namespace kelmgz::output
