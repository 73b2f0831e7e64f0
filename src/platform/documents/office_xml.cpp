// The zipped XML formats of spreadsheets and documents. Only the parts that hold the table are read. A part with a
// document type declaration is refused: it is the way to entities that expand without end or reach outside.

#include "platform/documents/documents.h"
#include "platform/files/zip.h"
#include "platform/values/error.h"
#include "platform/workbook/address.h"
#include "platform/workbook/number_format.h"

#include <QHash>
#include <QXmlStreamReader>

namespace kelmgz::documents {
namespace {

// Takes the file's path; the throwing places append a second line with the particular cause.
const QString damaged = "Файл %1 повреждён или не является документом этого типа.";

// Finds the parts of the zip by name without regard to case. The index keeps an entry's place in
// entries(), so it holds only as long as that list does not change.
class Package {
public:
    explicit Package(const QString& path)
        : m_path(path)
        , m_zip(path)
    {
        for (int index = 0; const ZipEntry& entry : m_zip.entries())
            m_index.insert(entry.name.toLower(), index++);
    }

    bool has(const QString& name) const { return m_index.contains(name.toLower()); }

    // Unpacks one part whole into memory. A missing part is an error here, so callers ask has()
    // first for the parts that a file may do without.
    QByteArray part(const QString& name)
    {
        const auto found = m_index.find(name.toLower());
        if (found == m_index.end())
            throw kelmgz::Error(damaged.arg(m_path) + "\nНет части " + name + ".");
        // The size that the archive states is checked before anything is unpacked; the bytes that
        // really arrive are counted again below, since the two need not agree.
        if (m_zip.entries().at(*found).size > maxPartSize)
            throw kelmgz::Error("Файл " + m_path + " слишком велик для чтения.");
        QByteArray bytes;
        m_zip.read(*found, [&](QByteArrayView block) {
            // Checked before the append, so the buffer never grows past the limit even by one
            // block.
            if (bytes.size() + block.size() > maxPartSize)
                throw kelmgz::Error("Файл " + m_path + " слишком велик для чтения.");
            bytes.append(block);
        });
        return bytes;
    }

    const QString& path() const { return m_path; }

private:
    QString m_path;
    ZipReader m_zip;
    QHash<QString, int> m_index;
};

/// Stops at a declaration of a document type and at malformed XML.
class XmlReader : public QXmlStreamReader {
public:
    XmlReader(const QByteArray& bytes, QString path)
        : QXmlStreamReader(bytes)
        , m_path(std::move(path))
    {
    }

    // Every loop in this file moves through here, so none of them needs a check of its own. A part
    // that breaks off early is an XML error and throws; false therefore means that the document
    // ended properly.
    bool next()
    {
        readNext();
        // This has to come before any content is handed out, because entities declared there would
        // be expanded in the text that follows.
        if (tokenType() == DTD)
            throw kelmgz::Error(damaged.arg(m_path) + "\nВ нём есть объявление типа документа.");
        if (hasError())
            throw kelmgz::Error(damaged.arg(m_path) + "\n" + errorString());
        return !atEnd();
    }

    // Compares the local name alone, so the prefix that a file picks for its namespace does not
    // matter: "w:tbl" and "tbl" both match u"tbl".
    bool opens(QStringView name) const { return isStartElement() && this->name() == name; }
    bool closes(QStringView name) const { return isEndElement() && this->name() == name; }
    // Finds only attributes without a prefix; "r:id" is not found here and needs anyAttribute(). A
    // missing attribute gives an empty string, which toInt() then turns into 0.
    QString attribute(QStringView name) const
    {
        for (const QXmlStreamAttribute& attribute : attributes()) {
            if (attribute.name() == name && attribute.namespaceUri().isEmpty())
                return attribute.value().toString();
        }
        return {};
    }
    /// The attribute of that local name in any namespace.
    QString anyAttribute(QStringView name) const
    {
        for (const QXmlStreamAttribute& attribute : attributes()) {
            if (attribute.name() == name)
                return attribute.value().toString();
        }
        return {};
    }

    /// The text inside the current element, child elements skipped.
    QString elementText()
    {
        QString text;
        // A copy, because the view that name() returns is no longer valid after the next token. On
        // return the reader stands on the end tag of the element, so the caller's loop goes on
        // with what follows it.
        const QString name = this->name().toString();
        while (next() && !closes(name)) {
            if (isCharacters())
                text += this->text();
        }
        return text;
    }

private:
    QString m_path;
};

// Accepts 1 to limit, both included. Text that is no number, an empty one too, throws instead of
// counting as 0.
int boundedNumber(const QString& text, int limit, const QString& path)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || number > limit)
        throw kelmgz::Error(damaged.arg(path) + "\nНеверный номер: " + text + ".");
    return number;
}

// Spreadsheets

/// The folder of a part and a relative target give the part's full name.
QString resolvedPart(const QString& base, const QString& target)
{
    // A leading slash means a path from the root of the package, and the names in the zip carry no
    // such slash.
    if (target.startsWith('/'))
        return target.mid(1);
    // The last step of base is the file itself and goes first. With base "xl/workbook.xml" the
    // target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../a.xml" gives
    // "a.xml". A ".." at the root changes nothing.
    QStringList parts = base.split('/');
    parts.removeLast();
    for (const QString& step : target.split('/')) {
        if (step == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (step != ".") {
            parts << step;
        }
    }
    return parts.join('/');
}

// Goes from the tab's number to a relation id in the workbook, and from that id to a part name in
// the relations file. Neither part alone tells which file holds the sheet.
QString activeSheetPart(Package& package)
{
    const QString book = "xl/workbook.xml";
    XmlReader workbook(package.part(book), package.path());
    int activeTab = 0;
    QStringList relations;
    while (workbook.next()) {
        if (workbook.opens(u"workbookView"))
            activeTab = workbook.attribute(u"activeTab").toInt();
        else if (workbook.opens(u"sheet"))
            relations << workbook.anyAttribute(u"id");
    }
    if (relations.isEmpty())
        throw kelmgz::Error(damaged.arg(package.path()) + "\nВ книге нет листов.");
    // activeTab counts from 0 in the order of the sheet elements. Without the attribute it is 0,
    // and a number outside the list falls back to the first sheet.
    const QString wanted = relations.value(activeTab, relations.first());
    XmlReader links(package.part("xl/_rels/workbook.xml.rels"), package.path());
    while (links.next()) {
        if (links.opens(u"Relationship") && links.attribute(u"Id") == wanted)
            return resolvedPart(book, links.attribute(u"Target"));
    }
    throw kelmgz::Error(damaged.arg(package.path()) + "\nНет листа " + wanted + ".");
}

// Cells refer to these strings by position, so each "si" must add exactly one entry, an empty one
// as well; leaving one out would shift all later texts. A book without the part gives an empty
// list.
QStringList sharedStrings(Package& package)
{
    QStringList strings;
    if (!package.has("xl/sharedStrings.xml"))
        return strings;
    XmlReader reader(package.part("xl/sharedStrings.xml"), package.path());
    QString current;
    bool inPhonetic = false;
    while (reader.next()) {
        // Phonetic runs hold a reading aid beside the text, with "t" elements of their own that
        // must not get into the string.
        if (reader.opens(u"rPh"))
            inPhonetic = true;
        else if (reader.closes(u"rPh"))
            inPhonetic = false;
        else if (reader.opens(u"t") && !inPhonetic)
            current += reader.elementText();
        else if (reader.closes(u"si"))
            strings << std::exchange(current, {});
    }
    return strings;
}

/// For each cell format, whether it shows a date.
std::vector<bool> dateStyles(Package& package)
{
    std::vector<bool> dates;
    if (!package.has("xl/styles.xml"))
        return dates;
    XmlReader reader(package.part("xl/styles.xml"), package.path());
    QHash<int, bool> formats;
    // Formats with these ids are built in and need no declaration in the file, so they are entered
    // by hand: 14 to 17 and 22 count as dates, 18 to 21 and 45 to 47 do not. A declaration in the
    // file with the same id replaces the entry.
    for (int id = 14; id <= 22; ++id)
        formats.insert(id, id != 18 && id != 19 && id != 20 && id != 21);
    for (int id : {45, 46, 47})
        formats.insert(id, false);
    // "xf" also occurs in the list of named styles. Only those inside "cellXfs" are what a cell's
    // "s" attribute counts, so others would shift the positions.
    bool inCellFormats = false;
    while (reader.next()) {
        if (reader.opens(u"numFmt"))
            formats.insert(reader.attribute(u"numFmtId").toInt(),
                           workbook::isDateFormat(reader.attribute(u"formatCode")));
        else if (reader.opens(u"cellXfs"))
            inCellFormats = true;
        else if (reader.closes(u"cellXfs"))
            inCellFormats = false;
        else if (inCellFormats && reader.opens(u"xf"))
            dates.push_back(formats.value(reader.attribute(u"numFmtId").toInt(), false));
    }
    return dates;
}

// Starts on the opening tag of "c" and ends on its closing tag. The attributes are taken first,
// because they are gone once the reader moves on. A formula's own text is passed over; only the
// value beside it counts.
DocumentCell readCell(XmlReader& reader, const QStringList& strings, const std::vector<bool>& dates)
{
    const QString type = reader.attribute(u"t");
    // Without the attribute this is 0, the first cell format.
    const auto style = reader.attribute(u"s").toUInt();
    QString value;
    QString inline_;
    while (reader.next() && !reader.closes(u"c")) {
        if (reader.opens(u"v"))
            value = reader.elementText();
        else if (reader.opens(u"t"))
            inline_ += reader.elementText();
    }
    // Must stand before the test for an empty value: an inline string has its text in "t" and
    // leaves value empty.
    if (type == "inlineStr")
        return {CellKind::Text, inline_};
    if (type == "s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= strings.size())
            throw kelmgz::Error("В книге нет строки номер " + value + ".");
        return {CellKind::Text, strings.at(index)};
    }
    if (type == "str")
        return {CellKind::Text, value};
    // A cell that has only formatting ends here as Empty, and the caller does not store it.
    if (value.isEmpty())
        return {};
    if (type == "b")
        return {CellKind::Logical, {}, value.trimmed() == "1" ? 1.0 : 0.0};
    if (type == "e")
        return {CellKind::Error, value};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return {CellKind::Text, value};
    // A date is stored as a plain number, so only the cell's format tells the two apart. A style
    // past the end of the list counts as no date.
    const bool isDate = type != "d" && style < dates.size() && dates[style];
    return {type == "d" || isDate ? CellKind::Date : CellKind::Number, {}, number};
}

/// "B3" gives row 3, column 2.
std::pair<int, int> placeOf(const QString& reference, const QString& path)
{
    int letters = 0;
    while (letters < reference.size() && reference[letters].isLetter())
        ++letters;
    bool ok = false;
    const int row = reference.mid(letters).toInt(&ok);
    int column = 0;
    // The letters are digits in base 26 that run from 1 to 26. "AA" gives 1 * 26 + 1 = 27, and
    // "XFD" gives 24, then 630, then 16384, which is just the last column allowed.
    for (const QChar letter : reference.left(letters)) {
        const int place = letter.toUpper().unicode() - 'A' + 1;
        // isLetter() also accepts letters of other alphabets, such as a Cyrillic one that looks
        // like "B"; they are refused here.
        if (place < 1 || place > 26) {
            ok = false;
            break;
        }
        column = column * 26 + place;
        // Past the last column a longer run of letters would only overflow.
        if (column > maxColumns) {
            ok = false;
            break;
        }
    }
    if (!ok || letters == 0 || row < 1 || row > maxRows)
        throw kelmgz::Error(damaged.arg(path) + "\nНеверный адрес ячейки " + reference + ".");
    return {row, column};
}

} // namespace

// The strings and styles are read before the sheet because its cells only hold numbers that point
// into them.
SheetTable readWorkbookXml(const QString& path)
{
    Package package(path);
    if (package.has("EncryptedPackage"))
        throw kelmgz::Error("Книга " + path + " зашифрована паролем.");
    const QStringList strings = sharedStrings(package);
    const std::vector<bool> dates = dateStyles(package);
    const QString sheetPart = activeSheetPart(package);
    XmlReader reader(package.part(sheetPart), path);
    SheetTable sheet;
    int row = 0;
    int column = 0;
    std::vector<workbook::Range> merges;
    while (reader.next()) {
        if (reader.opens(u"row")) {
            const QString number = reader.attribute(u"r");
            // Row numbers are optional; a row without one follows the row before it.
            row = number.isEmpty() ? row + 1 : boundedNumber(number, maxRows, path);
            column = 0;
        } else if (reader.opens(u"c")) {
            const QString reference = reader.attribute(u"r");
            if (reference.isEmpty())
                ++column;
            else
                std::tie(std::ignore, column) = placeOf(reference, path);
            if (row < 1 || column < 1 || column > maxColumns)
                throw kelmgz::Error(damaged.arg(path) + "\nЯчейка вне листа.");
            DocumentCell cell = readCell(reader, strings, dates);
            if (cell.kind != CellKind::Empty)
                sheet.set(row, column, std::move(cell));
        } else if (reader.opens(u"mergeCell")) {
            const QStringList corners = reader.attribute(u"ref").split(':');
            // A reference without a colon has one corner, which is then both first and last.
            const auto [top, left] = placeOf(corners.first(), path);
            const auto [bottom, right] = placeOf(corners.last(), path);
            merges.push_back({top, left, bottom, right});
        }
    }
    // Done after the whole sheet is read, since spread() copies the top left cell and that cell
    // must have its content by then.
    for (const workbook::Range& merge : merges)
        sheet.spread(merge.top, merge.left, merge.bottom, merge.right);
    return sheet;
}

namespace {

// Documents

struct GridCell {
    // One cell as the file has it, before its span is laid out over the columns of the grid.
    QString text;
    int span = 1;
    enum class Merge { None, Starts, Continues } vertical = Merge::None;
};

/// The reader stands on the start of a cell. Its paragraphs run together, and so does the text of a table inside it.
GridCell readTableCell(XmlReader& reader)
{
    GridCell cell;
    // Counts open "tc" elements, so that the end of a cell in an inner table does not end this
    // one. It also keeps the inner cells' spans and merges from being taken for those of the outer
    // cell.
    int depth = 1;
    bool inProperties = false;
    while (reader.next()) {
        if (reader.opens(u"tc")) {
            ++depth;
        } else if (reader.closes(u"tc") && --depth == 0) {
            break;
        } else if (depth == 1 && reader.opens(u"tcPr")) {
            inProperties = true;
        } else if (depth == 1 && reader.closes(u"tcPr")) {
            inProperties = false;
        } else if (inProperties && reader.opens(u"gridSpan")) {
            // Without a usable number toInt() gives 0, which the clamp raises to a span of 1.
            cell.span = std::clamp(reader.anyAttribute(u"val").toInt(), 1, maxColumns);
        } else if (inProperties && reader.opens(u"vMerge")) {
            // Only "restart" begins a vertical merge; the element without a value means that the
            // merge goes on from the row above.
            cell.vertical =
                reader.anyAttribute(u"val") == "restart" ? GridCell::Merge::Starts : GridCell::Merge::Continues;
        } else if (reader.opens(u"t")) {
            cell.text += reader.elementText();
        } else if (reader.opens(u"tab")) {
            cell.text += '\t';
        }
    }
    return cell;
}

// Rows of inner tables never reach this loop, as readTableCell() consumes them, so the first
// closing "tr" is that of this row.
std::vector<GridCell> readTableRow(XmlReader& reader)
{
    std::vector<GridCell> cells;
    int before = 0;
    while (reader.next() && !reader.closes(u"tr")) {
        if (reader.opens(u"gridBefore"))
            before = std::clamp(reader.anyAttribute(u"val").toInt(), 0, maxColumns);
        else if (reader.opens(u"tc"))
            cells.push_back(readTableCell(reader));
    }
    if (before > 0)
        cells.insert(cells.begin(), GridCell{.span = before});
    return cells;
}

/// The reader stands on the start of a table of the body.
TextTable readTable(XmlReader& reader)
{
    TextTable table;
    while (reader.next() && !reader.closes(u"tbl")) {
        if (!reader.opens(u"tr"))
            continue;
        if (table.size() >= maxRows)
            throw kelmgz::Error("В документе слишком много строк.");
        QStringList row;
        for (const GridCell& cell : readTableRow(reader)) {
            // The grid column at which the cell begins is the number of texts laid so far, as each
            // cell adds one for every column it spans.
            const int column = static_cast<int>(row.size());
            QString text = cell.text;
            if (cell.vertical == GridCell::Merge::Continues && !table.empty())
                text = table.back().value(column);
            // Stops at keptColumns, so a huge span costs no more than the columns that are kept.
            for (int step = 0; step < cell.span && row.size() < keptColumns; ++step)
                row << text;
        }
        table.push_back(row);
    }
    return table;
}

} // namespace

std::vector<TextTable> readDocumentXml(const QString& path)
{
    Package package(path);
    if (package.has("EncryptedPackage"))
        throw kelmgz::Error("Документ " + path + " зашифрован паролем.");
    XmlReader reader(package.part("word/document.xml"), path);
    std::vector<TextTable> tables;
    while (reader.next()) {
        // readTable() consumes everything up to the end of its table, so a table inside a cell
        // does not appear as one of its own.
        if (reader.opens(u"tbl"))
            tables.push_back(readTable(reader));
    }
    return tables;
}

} // namespace kelmgz::documents
