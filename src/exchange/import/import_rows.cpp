#include "exchange/import/import_rows.h"

namespace kelmgz::exchange {
namespace {

using documents::CellKind;
using documents::DocumentCell;
using documents::SheetTable;

const QString descriptionFault = "Ошибка в описании формы.";
constexpr int rawColumns = 100;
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

QString sheetCellText(const DocumentCell& cell, bool labelRow)
{
    switch (cell.kind) {
    case CellKind::Text:
        return labelRow ? QString(" ") : cell.text;
    case CellKind::Number:
        return Decimal::fromDouble(cell.number).rounded(2).toString(2).rightJustified(20);
    default:
        return " ";
    }
}

namespace {

bool isRemoved(QChar letter)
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

} // namespace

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
    const auto sourceRow = [shift](int prepared) { return prepared + shift; };
    int end = 0;
    if (description.end.key.isEmpty() && description.end.column == 0) {
        end = description.end.row;
    } else if (const int found = findRow(sheet, description.end, shift + 2)) {
        end = found - shift;
    }
    if (end <= 0)
        end = defaultLength + begin;
    const int last = std::max(0, sheet.rowCount() - shift);

    RawRows result{Table::inMemory(layout, {}, "q_vip")};
    Transaction transaction(result.table);
    const int columns = std::min(sheetColumns, layout.count());
    for (int row = 1; row <= std::min(end, std::max(last, 1)); ++row) {
        Row record = result.table.blankRow();
        for (int column = 1; column <= columns; ++column) {
            const QString name = rawName(column);
            if (layout.has(name) && row > 1)
                record.setCut(name, sheetCellText(sheet.cell(sourceRow(row), column), false));
        }
        result.table.append(record);
    }
    transaction.commit();
    for (int row = end + 1; row <= last; ++row) {
        for (int column = 1; column <= sheetColumns; ++column) {
            if (sheet.cell(sourceRow(row), column).kind != CellKind::Empty) {
                ++result.unread;
                break;
            }
        }
    }
    return result;
}

Table readDocumentRows(const std::vector<documents::TextTable>& tables, const Description& description)
{
    std::vector<QStringList> rows;
    for (const documents::TextTable& table : tables) {
        if (table.size() == 4)
            continue;
        for (const QStringList& cells : table) {
            QStringList texts;
            for (const QString& cell : cells.mid(0, rawColumns))
                texts << QString(cell).remove(QChar(7)).remove(QChar(13));
            rows.push_back(texts);
        }
    }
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
    if (!description.end.key.isEmpty())
        end = std::max(end, findRecord(description.end, begin));
    if (begin < end) {
        rows.resize(std::min<size_t>(rows.size(), end));
        rows.erase(rows.begin(), rows.begin() + std::min<size_t>(rows.size(), std::max(begin - 1, 0)));
    }

    Table raw = Table::inMemory(rawLayout(), {}, "q_vip");
    Transaction transaction(raw);
    for (const QStringList& cells : rows) {
        Row record = raw.blankRow();
        for (int column = 1; column <= cells.size(); ++column)
            record.setCut(rawName(column), cells[column - 1]);
        raw.append(record);
    }
    transaction.commit();
    return raw;
}

QString cleanText(QString text)
{
    text.removeIf(isRemoved);
    text = text.trimmed();
    if (text.count('.') == 1 && text.endsWith(".00"))
        text.chop(3);
    while (text.contains("  "))
        text.replace("  ", " ");
    return text;
}

void cleanRows(Table& raw)
{
    QList<int> columns;
    for (int index = 0; index < raw.layout().count(); ++index) {
        if (raw.layout().field(index).type == FieldType::Character)
            columns << index;
    }
    Transaction transaction(raw);
    for (const RecordNumber number : raw.select()) {
        Row row = raw.read(number);
        for (const int column : columns)
            row.setCut(column, cleanText(row.text(column)));
        raw.update(row);
    }
    transaction.commit();
}

void processStatements(Table& raw)
{
    static const QString opening = "полицевомусчету№";
    QString account;
    QString organisation;
    bool inBlock = false;
    bool awaitsOrganisation = false;
    Transaction transaction(raw);
    for (const RecordNumber number : raw.select()) {
        Row row = raw.read(number);
        const QString first = row.text("n1");
        if (QString(first).remove(' ').startsWith(opening)) {
            const int sign = first.indexOf(QChar(u'№'));
            const int till = first.indexOf("за", sign + 1);
            account = first.mid(sign + 1, till < 0 ? -1 : till - sign - 1);
            inBlock = true;
            awaitsOrganisation = true;
        } else if (awaitsOrganisation && !first.isEmpty()) {
            organisation = first;
            awaitsOrganisation = false;
        }
        if (inBlock) {
            row.setCut("n1", account).setCut("n2", organisation);
            raw.update(row);
        }
    }
    transaction.commit();
}

std::vector<PlacedColumn> placeColumns(const std::vector<MappingRow>& mapping, const Layout& target, const Layout& raw)
{
    std::vector<PlacedColumn> placed;
    bool any = false;
    for (const MappingRow& row : mapping) {
        if (row.target.isEmpty() || row.column == 0)
            continue;
        any = true;
        if (row.column < 0 || !raw.has(rawName(row.column)))
            throw Error(descriptionFault, "Прерывание");
        const QString name = row.target.toUpper();
        PlacedColumn column{.source = rawName(row.column), .caption = row.caption};
        if (name == "I_1" || name.mid(1) == "_1") {
            column.name = "I_1";
            column.isRowNumber = true;
        } else if (target.has(name) && target.field(name).type == FieldType::Character) {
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
    bare.removeIf([](QChar letter) { return letter == ' ' || letter == QChar(0xA0); });
    if (const auto number = Decimal::parse(bare))
        return *number;
    return Decimal::leadingNumber(bare);
}

Table mapRows(const Table& raw, const std::vector<PlacedColumn>& columns, const Table* kept)
{
    Fields fields;
    bool hasRowNumber = false;
    for (const PlacedColumn& column : columns) {
        hasRowNumber = hasRowNumber || column.isRowNumber;
        if (std::ranges::none_of(
                fields, [&](const Field& field) { return field.name.compare(column.name, Qt::CaseInsensitive) == 0; }))
            fields << (column.isRowNumber ? Field::numeric("I_1", 7) : Field::character(column.name, 254));
    }
    if (!hasRowNumber)
        fields << Field::numeric("I_1", 7);
    const Layout layout = kept ? kept->layout() : Layout(fields);
    Table result = Table::inMemory(layout, {}, "q11");
    Transaction transaction(result);
    if (kept) {
        kept->scan([&](const Row& row) { result.append(row); });
    }
    const bool keepsNumbers = layout.has("i_1");
    int number = result.recordCount();
    raw.scan([&](const Row& source) {
        bool hasValue = false;
        Row row = result.blankRow();
        for (const PlacedColumn& column : columns) {
            const QString text = source.text(column.source);
            if (column.isRowNumber) {
                hasValue = hasValue || !numberOfText(text).isZero();
                if (keepsNumbers)
                    row.set("i_1", numberOfText(text));
                continue;
            }
            hasValue = hasValue || !text.isEmpty();
            if (!layout.has(column.name))
                continue;
            if (layout.field(column.name).valueType() == Value::Type::Number)
                row.set(column.name, numberOfText(text));
            else
                row.setCut(column.name, text);
        }
        if (!hasValue)
            return;
        if (!hasRowNumber || kept)
            row.set("i_1", ++number);
        result.append(row);
    });
    transaction.commit();
    if (result.recordCount() == 0 || (kept && result.recordCount() == static_cast<int>(kept->select().size())))
        throw Error(descriptionFault, "Прерывание");
    if (kept) {
        // The kept rows are numbered with the new ones.
        Transaction renumbering(result);
        int place = 0;
        for (const RecordNumber record : result.select())
            result.modify(record, [&](Row& row) { row.set("i_1", ++place); });
        renumbering.commit();
    }
    return result;
}

} // namespace kelmgz::exchange
