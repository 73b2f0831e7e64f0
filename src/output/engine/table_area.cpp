/*
 * Writes the rows of a table over the cells of a template, starting at the cell of the tag.
 * fillArea clears the tag and formats the columns, then inserts rows where three are too few, and
 * only then writes values, so that inserted rows take over the template's look. An empty table
 * ends after the formatting.
 */
#include "output/engine/table_area.h"

#include "output/engine/template_texts.h"

namespace kelmgz::output {
namespace {

using namespace workbook;

constexpr int areaRows = 3;
constexpr Colour shade = 15;

// Column 1 is the tag's own column here, while a shaded offset of 0 is. Two decimals give the
// format "#,##0.00".
void formatColumns(Sheet& sheet, Address tag, const AreaOptions& options)
{
    for (const auto& [column, decimals] : options.decimals) {
        const QString format = decimals > 0 ? "#,##0." + QString(decimals, '0') : "#,##0";
        sheet.restyle({tag.row, tag.column + column - 1, tag.row + areaRows - 1},
                      [&](Style& style) { style.numberFormat = format; });
    }
    for (const int offset : options.shadedColumns)
        sheet.restyle({tag.row, tag.column + offset, tag.row + areaRows},
                      [](Style& style) { style.fill = Fill::solid(shade); });
}

// New rows go in directly below the tag row and push the old second row down. With the tag in row
// 10 and 4 rows to add, rows 11 to 14 are new and the row to copy is now 15.
void insertRows(Sheet& sheet, int tagRow, int count, Copy copy)
{
    sheet.insertRows(tagRow + 1, count);
    for (int row = tagRow + 1; row <= tagRow + count; ++row) {
        if (copy == Copy::CellByCell)
            sheet.copyRow(tagRow + count + 1, row);
        else
            sheet.copyRowFormat(sheet, tagRow, row);
    }
}

Value shownValue(const Value& value, const AreaOptions& options)
{
    if (value.type() == Value::Type::Text)
        return value.text().trimmed();
    const bool isDate = value.type() == Value::Type::Date || value.type() == Value::Type::DateTime;
    if (value.type() == Value::Type::Number && value.isEmpty() && options.zeroText)
        return *options.zeroText;
    return isDate && value.isEmpty() && options.emptyDateText ? *options.emptyDateText : value;
}

// FORMATLINE takes up no value cell: cell by cell its column is skipped and keeps what the
// template has there, as a block the later fields move one column left.
void writeRow(Sheet& sheet, Address cell, const DataRow& values, int formatField, const AreaOptions& options)
{
    for (int field = 0; field < values.size(); ++field) {
        if (field == formatField) {
            cell.column += options.copy == Copy::CellByCell ? 1 : 0;
            continue;
        }
        const Value value = shownValue(values[field], options);
        // Written without writeData, which would mark the cell as literal and so hide it from the
        // search for table tags.
        if (options.origin == Origin::Layout && value.type() == Value::Type::Text
            && value.text().startsWith("<TableName"))
            sheet.setValue(cell.row, cell.column, value);
        else
            writeData(sheet, cell, value);
        ++cell.column;
    }
}

} // namespace

void fillArea(Sheet& sheet, Address tag, const DataTable& table, PrototypeRows& prototypes, const AreaOptions& options)
{
    const bool asBlock = options.copy == Copy::AsBlock;
    const int count = table.rowCount();
    sheet.setValue(tag.row, tag.column, asBlock ? "" : " ");
    formatColumns(sheet, tag, options);
    if (count == 0)
        return;
    if (count > areaRows) {
        insertRows(sheet, tag.row, count - areaRows, options.copy);
        prototypes.FormatLineDelta(sheet, {tag.row + 1, count - areaRows});
    }

    // The format goes first, so that it cannot turn a date back into a number.
    const int formatField = table.find("formatline");
    for (Address cell = tag; const DataRow& values : table.rows) {
        if (formatField >= 0)
            prototypes.AppyFormatLine(static_cast<int>(values[formatField].number().toInteger()), sheet, cell.row);
        writeRow(sheet, cell, values, formatField, options);
        ++cell.row;
    }
    // One row below the area is included: 7 rows from row 10 as a block reset rows 10 to 17.
    for (int row = tag.row; row <= tag.row + (asBlock ? std::max(count, areaRows) : areaRows); ++row)
        sheet.editRow(row).height.reset();
}

} // namespace kelmgz::output
