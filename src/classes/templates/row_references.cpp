/*
 * Carries references along when template rows get new numbers. `numberRows` sets the numbers and
 * returns the map from old to new, which `followRows` then applies to total references, row
 * operations and cell links; in between, a caller may add entries to the map.
 */
#include "classes/templates/row_references.h"

#include "base/schemes/cell_link.h"
#include "base/schemes/table_layout.h"

namespace kelmgz {

namespace {

void followNumber(Row& row, const QString& field, const RowNumbers& numbers)
{
    const int reference = row.has(field) ? row.integer(field) : 0;
    // The sign is kept apart from the number: with 4 becoming 7, a reference of -4 becomes -7. A
    // row that is gone gives 0.
    if (reference != 0 && numbers.contains(std::abs(reference)))
        row.set(field, numbers[std::abs(reference)] * (reference < 0 ? -1 : 1));
}

void followLink(Row& row, const QString& field, const QString& code, const RowNumbers& numbers)
{
    CellLink link = CellLink::parse(row.has(field) ? row.text(field) : QString());
    const bool own =
        link.kind == CellLink::Kind::Distribution
        || (link.kind == CellLink::Kind::Table && link.source.compare(code.trimmed(), Qt::CaseInsensitive) == 0);
    // A number that is missing from the map counts as unchanged, so the link's text is left
    // exactly as it was written.
    if (!own || link.column == 0 || numbers.value(link.row, link.row) == link.row)
        return;
    link.row = numbers[link.row];
    row.set(field, link.row == 0 ? QString() : link.text());
}

} // namespace

void followRows(std::span<Row> rows, const QString& code, const RowNumbers& numbers)
{
    for (Row& row : rows) {
        for (int level = 1; level <= wiringLevels; ++level) {
            followNumber(row, "it" + QString::number(level), numbers);
            followNumber(row, "itd" + QString::number(level), numbers);
        }
        for (int column = 1; column <= schemeColumnCount; ++column)
            followLink(row, linkField(column), code, numbers);
    }
}

RowNumbers numberRows(std::span<Row> rows, int first)
{
    RowNumbers numbers;
    for (Row& row : rows) {
        // Of rows that share a number, references mean the first.
        if (!numbers.contains(row.integer("i_1")))
            numbers.insert(row.integer("i_1"), first);
        row.set("i_1", first++);
    }
    return numbers;
}

} // namespace kelmgz
