/*
 * Turns a document into rows for a table, in steps that share one RawRows. A sheet or a document's
 * text tables are first cut to the description's begin and end; cleanRows then works on the texts
 * in place, processStatements can spread account data over the rows, and placeColumns and mapRows
 * move the texts into the result. Cleaning has to come before mapRows: a blank sheet cell arrives
 * as one space, and mapRows counts a non-empty text as a value. A mapping that yields no new row
 * ends in an Error, not in an empty table.
 */
#include "exchange/import/import_rows.h"

#include "output/amount_in_words.h"

namespace kelmgz::exchange {
namespace {

using documents::CellKind;
using documents::DocumentCell;
using documents::SheetTable;

const QString descriptionFault = "Ошибка в описании формы.";
constexpr int rawColumns = 100;
// Rows of text tables are cut at `rawColumns`, rows of a sheet at this smaller number or at the
// layout's count, whichever is less.
constexpr int sheetColumns = 50;

QString rawName(int column)
{
    return "n" + QString::number(column);
}

/// The row of the first cell that holds the key, searched column by column; 0 for none. Without a key and a column,
/// the row number itself.
int findRow(const SheetTable& sheet, const Boundary& boundary, int firstRow = 1)
{
    if (boundary.key.isEmpty() && boundary.column == 0)
        return boundary.row;
    // Column order decides between several hits: a key in column 1 at row 40 wins over one in
    // column 2 at row 3. Only text cells are compared, by a case-blind substring, so a key of
    // digits is not found in a number cell.
    const int columns = sheet.columnCount();
    for (int column = 1; column <= columns; ++column) {
        for (int row = firstRow; row <= sheet.rowCount(); ++row) {
            const DocumentCell& cell = sheet.cell(row, column);
            if (cell.kind == CellKind::Text && cell.text.contains(boundary.key, Qt::CaseInsensitive))
                return row;
        }
    }
    return 0;
}

} // namespace

QString sheetCellText(const DocumentCell& cell, bool labelRow, Alignment alignment)
{
    switch (cell.kind) {
    case CellKind::Text:
        return labelRow ? QString(" ") : cell.text;
    case CellKind::Number: {
        // Whole numbers, the most common in lists, need no decimal arithmetic.
        const bool whole = std::trunc(cell.number) == cell.number && std::abs(cell.number) < 1e15;
        // 1500 becomes "1500.00", and right alignment puts 13 blanks in front of it. Below 1e15 a
        // whole double is exact and fits qint64; other values go through Decimal and are rounded.
        const QString text = whole ? QString::number(static_cast<qint64>(cell.number)) + ".00"
                                   : Decimal::fromDouble(cell.number).rounded(2).toString(2);
        return alignment == Alignment::Right ? text.rightJustified(20) : text;
    }
    default:
        // An empty cell gives the same single blank as a date; cleaning turns it into an empty
        // text later.
        return " ";
    }
}

bool isRemovedByCleaning(QChar letter)
{
    switch (letter.unicode()) {
    case 1:
    case 9:
    case 10:
    case 13:
    case 28:
    case 29:
    case 30:
    case 31:
    case 127:
    case 152:
    case 160:
        return true;
    default:
        return false;
    }
}

Layout rawLayout()
{
    Fields fields;
    for (int column = 1; column <= rawColumns; ++column)
        fields << Field::character(rawName(column), 254);
    return fields;
}

int beginRowOf(const SheetTable& sheet, const Boundary& begin)
{
    const int found = findRow(sheet, begin);
    return found > 0 ? found : 2;
}

RawRows readSheetRows(const SheetTable& sheet, const Description& description, int defaultLength, const Layout& layout)
{
    const int begin = beginRowOf(sheet, description.begin);
    // The prepared sheet: a row of labels, then the sheet from the begin row on (from row 2 when that is row 1).
    const int shift = std::max(begin, 2) - 2;
    // With begin row 5 the shift is 3: prepared row 2 is sheet row 5, and the last row of a 10-row
    // sheet is prepared row 7.
    const auto sourceRow = [shift](int prepared) { return prepared + shift; };
    int end = 0;
    if (description.end.key.isEmpty() && description.end.column == 0) {
        end = description.end.row;
    } else if (const int found = findRow(sheet, description.end, shift + 2)) {
        // The search starts at the begin row, so the same key in a heading above it cannot end the
        // table. A hit in sheet row 12 with shift 3 gives end 9, and that row is still read.
        end = found - shift;
    }
    // Rows below an end that the user set are left out on purpose; below the guessed one they may be missed.
    const bool guessedEnd = end <= 0;
    // An end key that was not found lands here just like an end row of 0.
    if (guessedEnd)
        end = defaultLength + begin;
    const int last = std::max(0, sheet.rowCount() - shift);

    RawRows result(layout);
    const int columns = std::min(sheetColumns, layout.count());
    // The label row is returned even when the begin lies past the last row of the sheet.
    const int rows = std::min(end, std::max(last, 1));
    result.rows.reserve(rows);
    for (int row = 1; row <= rows; ++row) {
        QStringList texts;
        if (row > 1) {
            // The texts stop at the last cell with anything in it.
            int width = std::min(columns, sheet.cellCount(sourceRow(row)));
            while (width > 0 && sheet.cell(sourceRow(row), width).kind == CellKind::Empty)
                --width;
            texts.reserve(width);
            for (int column = 1; column <= width; ++column)
                texts << sheetCellText(sheet.cell(sourceRow(row), column), false, Alignment::None).left(254);
        }
        result.append(std::move(texts));
    }
    // A row counts once, at its first filled cell. An end that the description gives leaves
    // `unread` at 0.
    for (int row = end + 1; guessedEnd && row <= last; ++row) {
        for (int column = 1; column <= std::min(sheetColumns, sheet.cellCount(sourceRow(row))); ++column) {
            if (sheet.cell(sourceRow(row), column).kind != CellKind::Empty) {
                ++result.unread;
                break;
            }
        }
    }
    return result;
}

QString unreadRowsWarning(int unread)
{
    static const output::WordForms rows{"строка ниже конца чтения не импортирована",
                                        "строки ниже конца чтения не импортированы",
                                        "строк ниже конца чтения не импортированы"};
    return "Прочитаны не все строки листа: ещё " + QString::number(unread) + ' ' + output::formAfter(unread, rows)
           + ".\nУкажите конец таблицы в описании формы.";
}

RawRows readDocumentRows(const std::vector<documents::TextTable>& tables, const Description& description,
                         const std::function<void(int)>& copying)
{
    RawRows raw;
    int copied = 0;
    for (const documents::TextTable& table : tables) {
        if (table.size() == 4)
            continue;
        if (copying)
            copying(++copied);
        for (const QStringList& cells : table) {
            // Characters 7 and 13 go before the cut, so they take up none of the 254.
            QStringList texts;
            for (const QString& cell : cells.mid(0, rawColumns))
                texts << QString(cell).remove(QChar(7)).remove(QChar(13)).left(254);
            raw.append(texts);
        }
    }
    std::vector<QStringList>& rows = raw.rows;
    // Gives a record number from 1, or 0 when nothing matches. Unlike the search in a sheet, the
    // key has to equal the whole trimmed cell of the given column, case included.
    const auto findRecord = [&](const Boundary& boundary, int after) {
        for (int number = after + 1; number <= static_cast<int>(rows.size()); ++number) {
            if (rows[number - 1].value(boundary.column - 1).trimmed() == boundary.key)
                return number;
        }
        return 0;
    };
    int begin = description.begin.row;
    int end = description.end.row;
    if (!description.begin.key.isEmpty())
        begin = std::max(begin, findRecord(description.begin, 0));
    // The search runs below the begin record only, so `begin` must be settled first. In both
    // searches a key can move the boundary down from the given row, never up.
    if (!description.end.key.isEmpty())
        end = std::max(end, findRecord(description.end, begin));
    if (begin < end) {
        // The tail goes first, while record numbers still match positions: of 10 rows with begin 3
        // and end 8, eight stay, then two leave the front, and records 3 to 8 remain. Unless the
        // end lies below the begin, nothing is cut.
        rows.resize(std::min<size_t>(rows.size(), end));
        rows.erase(rows.begin(), rows.begin() + std::min<size_t>(rows.size(), std::max(begin - 1, 0)));
    }
    return raw;
}

Table RawRows::toTable() const
{
    Table table = Table::inMemory(layout, {}, "q_vip");
    Transaction transaction(table);
    for (const QStringList& texts : rows) {
        Row record = table.blankRow();
        // Cells beyond the layout are dropped, and a short row leaves the remaining columns blank.
        for (int column = 0; column < std::min<int>(texts.size(), layout.count()); ++column) {
            if (layout.field(column).type == FieldType::Memo)
                record.set(column, texts[column]);
            else
                record.setCut(column, texts[column]);
        }
        table.append(record);
    }
    transaction.commit();
    return table;
}

/// What cleaning would do to a text: most are clean already and are not copied, and a number read from a sheet only
/// loses its ".00".
enum class Dirt { None, Point, Other };

// Decides without changing the text, so that cleanText and cleanRows can skip the costly path. A
// new cleaning rule has to be added here as well: a text reported as None never reaches the rest
// of cleanText.
Dirt dirtOf(QStringView text)
{
    if (text.isEmpty())
        return Dirt::None;
    if (text.front() == ' ' || text.back() == ' ')
        return Dirt::Other;
    int points = 0;
    char16_t previous = 0;
    for (const QChar letter : text) {
        const char16_t code = letter.unicode();
        // Letters above the removed ones, Cyrillic among them, need one comparison.
        if (code > 160) {
            previous = code;
            continue;
        }
        if (code < 32 || code == 127 || code == 152 || code == 160 || (code == ' ' && previous == ' '))
            return Dirt::Other;
        points += code == '.';
        previous = code;
    }
    // Only the point and the ending are tested, not the digits: "12.00" is Point, while "1.5.00"
    // with its two points stays whole.
    if (points != 1 || !text.endsWith(u".00"))
        return Dirt::None;
    // Trimming takes every kind of blank off the ends, not only the plain one.
    return text.front().isSpace() ? Dirt::Other : Dirt::Point;
}

QString cleanText(QString text)
{
    if (dirtOf(text) == Dirt::None)
        return text;
    // The order matters: a removed character may hide a blank at the end or part two blanks, so
    // trimming, the test for ".00" and the joining of blanks all come after the removal.
    text.removeIf(isRemovedByCleaning);
    text = text.trimmed();
    if (text.count('.') == 1 && text.endsWith(".00"))
        text.chop(3);
    // One pass only halves a run of blanks: four become two, then one.
    while (text.contains("  "))
        text.replace("  ", " ");
    return text;
}

void cleanRows(RawRows& raw)
{
    // Column types are looked up once, not for each cell of each row; memo columns are marked
    // false and skipped.
    std::vector<bool> cleaned;
    for (const Field& field : raw.layout.fields())
        cleaned.push_back(field.type == FieldType::Character);
    for (QStringList& texts : raw.rows) {
        for (int column = 0; column < std::min<int>(texts.size(), cleaned.size()); ++column) {
            if (!cleaned[column])
                continue;
            switch (dirtOf(texts[column])) {
            case Dirt::None:
                break;
            case Dirt::Point:
                // Point promises that the ending is the sole thing to remove, so no second scan is
                // needed.
                texts[column].chop(3);
                break;
            case Dirt::Other:
                texts[column] = cleanText(std::move(texts[column]));
                break;
            }
        }
    }
}

// Carries the account and organisation down the rows. A block runs until the next opening line or
// the end of the rows, and rows above the first opening line stay as they are.
void processStatements(RawRows& raw)
{
    static const QString opening = "полицевомусчету№";
    QString account;
    QString organisation;
    bool inBlock = false;
    bool awaitsOrganisation = false;
    for (QStringList& texts : raw.rows) {
        // Copied before `n1` is overwritten below, since the tests and both values come from the
        // original text.
        const QString first = texts.value(0);
        if (QString(first).remove(' ').startsWith(opening)) {
            const int sign = first.indexOf(QChar(u'№'));
            const int till = first.indexOf("за", sign + 1);
            // From "по лицевому счету № 123 за май" this takes " 123 ", blanks included; without
            // "за" it takes the rest of the line.
            account = first.mid(sign + 1, till < 0 ? -1 : till - sign - 1);
            inBlock = true;
            awaitsOrganisation = true;
        } else if (awaitsOrganisation && !first.isEmpty()) {
            // The first non-empty `n1` below the opening line names the organisation; later texts
            // no longer change it.
            organisation = first;
            awaitsOrganisation = false;
        }
        if (inBlock) {
            // Rows may be shorter than two cells, and the assignments by index need both to exist.
            while (texts.size() < 2)
                texts << QString();
            texts[0] = account;
            texts[1] = organisation;
        }
    }
}

std::vector<PlacedColumn> placeColumns(const std::vector<MappingRow>& mapping, const Layout& target, const Layout& raw)
{
    std::vector<PlacedColumn> placed;
    bool any = false;
    for (const MappingRow& row : mapping) {
        if (row.target.isEmpty() || row.column == 0)
            continue;
        // Set before the target is looked up, so that a mapping which feeds only unknown columns
        // gets the message about columns, not the one about the description.
        any = true;
        if (row.column < 0 || !raw.has(rawName(row.column)))
            throw Error(descriptionFault, "Прерывание");
        const QString name = row.target.toUpper();
        PlacedColumn column{.source = rawName(row.column), .caption = row.caption, .column = row.column};
        // One letter before "_1" is enough: "C_1" also means the row number.
        if (name == "I_1" || name.mid(1) == "_1") {
            column.name = "I_1";
            column.isRowNumber = true;
        } else if (target.has(name) && target.field(name).type == FieldType::Character) {
            // A character column of the exact name has precedence. Failing that, the first letter
            // gives way to "N", so "C_7" can feed a numeric "N_7"; a row that fits neither is
            // passed over.
            column.name = name;
        } else if (const QString number = "N" + name.mid(1);
                   name.size() > 1 && target.has(number) && target.field(number).valueType() == Value::Type::Number) {
            column.name = number;
        } else {
            continue;
        }
        placed.push_back(column);
    }
    if (!any)
        throw Error(descriptionFault, "Прерывание");
    if (placed.empty())
        throw Error("Колонки не выбраны.", "Прерывание.");
    return placed;
}

Decimal numberOfText(const QString& text)
{
    // Documents write "1 234,56" as often as "1234.56".
    QString bare = text;
    // Blanks inside the text go too: "12 345 руб" is tried as "12345руб", and its leading number
    // is taken when the whole does not parse.
    bare.removeIf([](QChar letter) { return letter == ' ' || letter == QChar(0xA0); });
    if (const auto number = Decimal::parse(bare))
        return *number;
    return Decimal::leadingNumber(bare);
}

Table mapRows(const RawRows& raw, const std::vector<PlacedColumn>& columns, const Table* kept)
{
    Fields fields;
    bool hasRowNumber = false;
    for (const PlacedColumn& column : columns) {
        hasRowNumber = hasRowNumber || column.isRowNumber;
        // Two mapping rows may feed one column, which must appear only once in the layout. While
        // filling, the later non-empty text then replaces the earlier one.
        if (std::ranges::none_of(
                fields, [&](const Field& field) { return field.name.compare(column.name, Qt::CaseInsensitive) == 0; }))
            fields << (column.isRowNumber ? Field::numeric("I_1", 7) : Field::character(column.name, 254));
    }
    if (!hasRowNumber)
        fields << Field::numeric("I_1", 7);
    const Layout layout = kept ? kept->layout() : Layout(fields);
    Table result = Table::inMemory(layout, {}, "q11");
    Transaction transaction(result);
    if (kept)
        kept->scan([&](const Row& row) { result.append(row); });
    // Taken before any new row is added: it is where numbering continues and what the final check
    // compares with.
    const int keptCount = result.recordCount();
    const bool keepsNumbers = layout.has("i_1");
    // The places of the result's columns, found once.
    std::vector<int> places;
    std::vector<bool> numeric;
    for (const PlacedColumn& column : columns) {
        // A negative place marks a column that the kept layout lacks: its text can still make the
        // row count but is stored nowhere.
        places.push_back(column.isRowNumber ? (keepsNumbers ? layout.indexOf("i_1") : -1) : layout.find(column.name));
        numeric.push_back(places.back() >= 0 && layout.field(places.back()).valueType() == Value::Type::Number);
    }
    const int rowNumber = layout.find("i_1");
    int number = keptCount;
    Row row = result.blankRow();
    for (const QStringList& texts : raw.rows) {
        bool hasValue = false;
        // One Row serves the whole loop; without blanking, a value of the previous row would show
        // through where a text is empty.
        row.blank();
        for (size_t index = 0; index < columns.size(); ++index) {
            const PlacedColumn& column = columns[index];
            const QString text = texts.value(column.column - 1);
            if (column.isRowNumber) {
                const Decimal value = numberOfText(text);
                // A zero row number is no value, so a heading such as "№" does not keep a row by
                // itself.
                hasValue = hasValue || !value.isZero();
                if (places[index] >= 0)
                    row.set(places[index], value);
                continue;
            }
            hasValue = hasValue || !text.isEmpty();
            if (places[index] < 0 || text.isEmpty())
                continue;
            if (numeric[index])
                row.set(places[index], numberOfText(text));
            else
                row.setCut(places[index], text);
        }
        if (!hasValue)
            continue;
        // The document's own numbers survive only when a row number is mapped and there are no
        // kept rows. Otherwise, after 5 kept rows the first new one gets 6.
        if ((!hasRowNumber || kept) && rowNumber >= 0)
            row.set(rowNumber, ++number);
        result.append(row);
    }
    transaction.commit();
    // Kept rows alone do not count as success.
    if (result.recordCount() == keptCount)
        throw Error(descriptionFault, "Прерывание");
    if (kept) {
        // The kept rows are numbered with the new ones.
        Transaction renumbering(result);
        // Replaces the numbers given above as well, closing gaps: kept rows 1, 2 and 7 with two
        // new ones end as 1 to 5.
        int place = 0;
        for (const RecordNumber record : result.select())
            result.modify(record, [&](Row& changed) { changed.set("i_1", ++place); });
        renumbering.commit();
    }
    return result;
}

} // namespace kelmgz::exchange
