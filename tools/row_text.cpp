/*
 * Reads table rows from a text format and puts them into tables. readSections lets logicalLines
 * fill in years and join continued lines, then sorts the lines into sections, whose first line
 * names the columns. Cells stay text until rowFromText converts them by the field types of a
 * layout, so a wrong value comes to light only there.
 */
#include "tools/row_text.h"

#include "base/schema.h"
#include "platform/tables/table.h"
#include "platform/values/dates.h"

namespace kelmgz::tools {

namespace {

/// Without comments and empty lines, and with indented lines joined to the line before them.
QStringList logicalLines(QString text, int year)
{
    // For 2025, {year+1} becomes 2026 and {year+2} becomes 2027; larger offsets are left as they
    // stand.
    text.replace("{year}", QString::number(year));
    for (const int ahead : {1, 2})
        text.replace(QString("{year+%1}").arg(ahead), QString::number(year + ahead));
    QStringList lines;
    for (const QString& line : text.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith(' ') && !lines.isEmpty())
            lines.last() += ' ' + line.trimmed();
        else
            lines << line;
    }
    return lines;
}

// A line may have fewer cells than the header: under "a|b|c" the line "1||3" gives a and c but no
// b.
TextRow cellsOf(const QString& line, const QStringList& header)
{
    const QStringList cells = line.split('|');
    if (cells.size() > header.size())
        throw Error("В строке больше значений, чем колонок: " + line);
    TextRow row;
    for (int i = 0; i < cells.size(); ++i) {
        if (const QString cell = cells[i].trimmed(); !cell.isEmpty())
            row.insert(header[i].trimmed(), cell);
    }
    return row;
}

Value valueOf(const Field& field, const QString& text)
{
    switch (field.valueType()) {
    case Value::Type::Text:
        return text;
    case Value::Type::Number:
        if (const auto number = Decimal::parse(text))
            return *number;
        break;
    case Value::Type::Date:
        if (const QDate date = parseDate(text); date.isValid())
            return date;
        break;
    // The remaining types take "+" for true and refuse any other text; a field that is not to be
    // true has its cell left empty.
    default:
        if (text == "+")
            return true;
    }
    throw Error("Поле " + field.name + " не принимает значение " + text);
}

} // namespace

QList<TextSection> readSections(const QString& path, int year)
{
    // Joining with a line break keeps the last line of one file from running into the first line
    // of the next.
    const QString text = QFileInfo(path).isDir() ? embeddedTexts(path).join('\n') : embeddedText(path);
    QList<TextSection> sections;
    QStringList header;
    for (const QString& line : logicalLines(text, year)) {
        if (line.startsWith('[')) {
            sections.append({line.mid(1).section(']', 0, 0), {}});
            // With the header empty, the next line is read as the column names of the new section.
            header.clear();
        } else if (sections.isEmpty()) {
            throw Error("Строка вне раздела: " + line);
        } else if (header.isEmpty()) {
            header = line.split('|');
        } else {
            sections.last().rows << cellsOf(line, header);
        }
    }
    return sections;
}

Row rowFromText(const Layout& layout, const TextRow& cells)
{
    Row row(layout);
    for (const auto& [name, text] : cells.asKeyValueRange())
        row.set(name, valueOf(layout.field(name), text));
    return row;
}

void appendSections(const QString& folder, const QList<TextSection>& sections)
{
    for (const TextSection& section : sections) {
        Table table = Table::open(folder + section.name + ".dbf");
        // Each section has its own transaction, so a bad row leaves the sections before it stored.
        Transaction transaction(table);
        for (const TextRow& cells : section.rows)
            table.append(rowFromText(table.layout(), cells));
        transaction.commit();
    }
}

} // namespace kelmgz::tools
