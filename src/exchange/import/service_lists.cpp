/*
 * Reads the two kinds of service list, whose columns are fixed by tables here and not by the
 * description's mapping. readServiceListRows copies the sheet into a raw layout made for the kind,
 * and serviceListResult spreads each raw row over the result columns. The mapping only helps to
 * decide which rows count. Both steps must be given the same ListKind, since the raw column
 * numbers differ between the kinds. The start row is kept between runs as a text in a variable
 * file.
 */
#include "exchange/import/service_lists.h"

#include "platform/files/file_system.h"
#include "platform/files/variable_file.h"

#include <set>

namespace kelmgz::exchange {
namespace {

using documents::CellKind;

// Has to give the same names as `rawName` in import_rows.cpp, because placeColumns looks for those
// in the raw layout it is handed.
QString raw(int column)
{
    return "n" + QString::number(column);
}

/// A result column and the raw column that feeds it; 0 for an empty one.
struct Source {
    const char* column;
    // Counts from 1, so the text lies at `raw - 1` in a row.
    int raw;
};

// In the order of the lists' columns. A pair is a "_MEM" column and its namesake, fed alike.
const std::vector<Source> basicColumns{
    {"I_1", 1},     {"C_2", 2},       {"C_3", 3},       {"C_4", 4},       {"C_5_MEM", 5}, {"C_5", 5},
    {"C_6_MEM", 6}, {"C_6", 6},       {"C_7_MEM", 7},   {"C_7", 7},       {"C_8_MEM", 8}, {"C_8", 8},
    {"C_9_MEM", 9}, {"C_9", 9},       {"C_10_MEM", 10}, {"C_10", 10},     {"C_11", 11},   {"C_12", 0},
    {"C_13", 12},   {"C_14", 13},     {"C_15", 0},      {"C_16_MEM", 0},  {"C_16", 0},    {"C_17_MEM", 16},
    {"C_17", 16},   {"C_18_MEM", 17}, {"C_18", 17},     {"C_19_MEM", 18}, {"C_19", 18},   {"C_20_MEM", 19},
    {"C_20", 19},   {"C_21_MEM", 20}, {"C_21", 20},     {"C_22_MEM", 21}, {"C_22", 21},   {"C_23", 14},
    {"C_24", 15},
};

// The raw number is the place in the document and need not agree with the column's name: `C_4` is
// fed by 3, `C_13` by 15.
const std::vector<Source> departmentalColumns{
    {"I_1", 1},     {"C_2", 0},       {"C_12", 0},      {"C_15", 0},     {"C_20", 0},      {"C_21", 0},
    {"KOD", 2},     {"C_4", 3},       {"C_5", 4},       {"C_5_MEM", 4},  {"C_14", 5},      {"KOD_VED", 6},
    {"KOD_ORG", 8}, {"IM_ORG", 9},    {"C_6", 10},      {"C_6_MEM", 10}, {"C_7", 11},      {"C_7_MEM", 11},
    {"C_8", 12},    {"C_8_MEM", 12},  {"C_9", 13},      {"C_9_MEM", 13}, {"C_10", 14},     {"C_10_MEM", 14},
    {"C_13", 15},   {"C_16", 16},     {"C_16_MEM", 16}, {"VID_D", 17},   {"C_17", 18},     {"C_17_MEM", 18},
    {"C_18", 19},   {"C_18_MEM", 19}, {"IMED_18", 20},  {"C_19", 21},    {"C_19_MEM", 21}, {"IMED_19", 22},
    {"NPA", 23},    {"NPA_MEM", 23},
};

const std::vector<Source>& columnsOf(ListKind kind)
{
    return kind == ListKind::Basic ? basicColumns : departmentalColumns;
}

bool isMemo(const QString& name)
{
    return name.endsWith("_MEM");
}

} // namespace

Layout serviceListRawLayout(ListKind kind)
{
    // Each raw column that feeds a "_MEM" column has to be in this set; as a character column it
    // would be cut to its width while being read, before the memo gets it.
    const std::set<int> memos = kind == ListKind::Basic ? std::set<int>{5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 22}
                                                        : std::set<int>{4, 10, 11, 12, 13, 14, 16, 18, 19, 21, 23};
    const int count = kind == ListKind::Basic ? 24 : 23;
    Fields fields;
    for (int column = 1; column <= count; ++column) {
        if (memos.contains(column))
            fields << Field::memo(raw(column));
        else
            fields << Field::character(raw(column), kind == ListKind::Basic && column >= 23 ? 10 : 254);
    }
    return fields;
}

QString storedStartRow(const QString& dataFolder)
{
    // The name is appended as it is, so the folder has to end with a separator.
    const QString path = dataFolder + "npost.mem";
    return fileExists(path) ? Variables::load(path).text("ampos") : QString();
}

void storeStartRow(const QString& dataFolder, const QString& text)
{
    Variables variables;
    variables.set("ampos", text);
    variables.save(dataFolder + "npost.mem");
}

RawRows readServiceListRows(const documents::SheetTable& sheet, const Description& description, ListKind kind,
                            int startRow)
{
    const int begin = beginRowOf(sheet, description.begin);
    const int shift = std::max(begin, 2) - 2;
    // The prepared sheet: a row of labels, then the sheet from the begin row on.
    const auto cell = [&](int row, int column) -> documents::DocumentCell {
        // Row 1 is made up and never looks at the sheet. Being text, it also cannot trigger the
        // stop at an empty first cell.
        if (row == 1)
            return {CellKind::Text, raw(column)};
        return sheet.cell(row + shift, column);
    };
    RawRows result(serviceListRawLayout(kind));
    // Reading starts one row above the start row, and that row serves as the label row, its texts
    // blanked: start row 10 begins at prepared row 9, start row 2 or less at row 1.
    const int first = std::max(startRow, 2) - 1;
    const int last = std::max(1, sheet.rowCount() - shift);
    for (int row = first; row <= last; ++row) {
        // The first empty cell in column 1 ends the list, except in prepared row 5, which is read
        // regardless.
        if (cell(row, 1).kind == CellKind::Empty && row != 5)
            break;
        QStringList texts;
        for (int column = 1; column <= result.layout.count(); ++column) {
            const bool isMemo = result.layout.field(column - 1).type == FieldType::Memo;
            const QString text =
                sheetCellText(cell(row, column), row == first, isMemo ? Alignment::Right : Alignment::None);
            // cleanRows passes memos by, so the blank that stands for an empty cell is dropped
            // here; character columns keep it until cleaning.
            texts << (isMemo ? (text == " " ? QString() : text) : text.left(result.layout.field(column - 1).width));
        }
        result.append(texts);
    }
    return result;
}

Table serviceListResult(const RawRows& rawRows, ListKind kind, const std::vector<PlacedColumn>& placed)
{
    Fields fields;
    for (const Source& source : columnsOf(kind))
        fields << (isMemo(source.column) ? Field::memo(source.column) : Field::character(source.column, 254));
    Table result = Table::inMemory(fields, {}, "q11");
    Transaction transaction(result);
    for (const QStringList& source : rawRows.rows) {
        // The mapping is used for this test only. A mapped row number counts when it is not zero,
        // another column when its text is more than blanks.
        const bool counts = std::ranges::any_of(placed, [&](const PlacedColumn& column) {
            const QString text = source.value(column.column - 1);
            return column.isRowNumber ? !numberOfText(text).isZero() : !text.trimmed().isEmpty();
        });
        if (!counts)
            continue;
        Row row = result.blankRow();
        for (const Source& column : columnsOf(kind)) {
            // A column without a source stays in the result but is left blank.
            if (column.raw == 0)
                continue;
            const QString text = source.value(column.raw - 1);
            if (isMemo(column.column))
                row.set(column.column, text);
            else
                row.setCut(column.column, text.left(254));
        }
        const QString number = row.text("I_1");
        // Drops rows whose `I_1` is empty or starts with "0" or a character sorting below it, such
        // as a blank or "-". "12" passes, and so does a text that starts with a letter.
        if (number.isEmpty() || number.front() == '0' || number.front() < QChar('0'))
            continue;
        result.append(row);
    }
    transaction.commit();
    // Reached also when rows were read but each of them failed one of the two tests above.
    if (result.recordCount() == 0)
        throw Error("Ошибка в описании формы.", "Прерывание");
    return result;
}

} // namespace kelmgz::exchange
