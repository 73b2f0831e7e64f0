/*
 * Sets aside unfilled copies of marked sheets at the end of the workbook and makes further sheets
 * from them. collect comes first, addCopies may follow many times, and removeSpares ends the
 * cycle. The entries point to sheets inside the workbook, so the spares must stay there until
 * then.
 */
#include "output/engine/repeatable_sheets.h"

namespace kelmgz::output {

using namespace workbook;

void RepeatableSheets::collect(Workbook& book, int limit)
{
    const QString tag = "<COPY>=";
    // The count is taken before spares are appended, so the loop does not reach them.
    for (int number = 1, count = book.sheetCount(); number <= count && spareCount() < limit; ++number) {
        Sheet& sheet = book.sheet(number);
        const auto cells = sheet.findTexts([&](const QString& text) { return text.startsWith(tag); });
        if (cells.empty())
            continue;
        const auto [row, column] = cells.front();
        const int step = std::clamp(sheet.text(row, column).sliced(tag.size()).toInt(), 0, count);
        sheet.setValue(row, column, {});
        Sheet& spare = book.copySheet(sheet, book.sheetCount());
        spare.name += " (1)";
        m_sheets.push_back({&spare, sheet.name, number + step, step});
    }
}

std::vector<Sheet*> RepeatableSheets::addCopies(Workbook& book)
{
    std::vector<Sheet*> copies;
    for (Repeatable& repeatable : m_sheets) {
        // The cap keeps copies ahead of the spares, however large the step.
        Sheet& copy = book.copySheet(*repeatable.spare, std::min(repeatable.after, book.sheetCount() - spareCount()));
        copy.name = repeatable.name; // it is numbered when the workbook is stored
        const int position = book.numberOf(copy);
        for (Repeatable& other : m_sheets)
            other.after += other.after > position ? 1 : 0;
        // With step 0 the next copy goes directly behind this one.
        repeatable.after = position + repeatable.step;
        copies.push_back(&copy);
    }
    return copies;
}

void RepeatableSheets::removeSpares(Workbook& book)
{
    for (const Repeatable& repeatable : std::exchange(m_sheets, {}))
        book.removeSheet(book.numberOf(*repeatable.spare));
}

} // namespace kelmgz::output
