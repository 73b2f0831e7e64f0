#include "workbench/print/assignment_sheet.h"

#include "output/engine/template_texts.h"
#include "platform/files/variable_file.h"
#include "platform/workbook/geometry.h"

#include <numeric>

namespace kelmgz::workbench {
namespace {

using namespace workbook;

constexpr double usualSize = 12;
constexpr double tableSize = 10;
constexpr double centimetresPerWidth = 0.2; ///< of a column width of one digit

/// The width in digits that a word of so many letters takes in the table font, with the cell's margins.
double roomFor(double letters)
{
    return letters * 1.1 + 0.5;
}
/// A number whose form with two decimals is longer than this is written as a text, which shows every digit.
constexpr int longestNumber = 14;

Horizontal horizontalOf(LineAlignment alignment)
{
    switch (alignment) {
    case LineAlignment::Right:
        return Horizontal::Right;
    case LineAlignment::Centre:
        return Horizontal::Centre;
    case LineAlignment::Left:
        break;
    }
    return Horizontal::Left;
}

QString numberFormat(int decimals)
{
    return decimals > 0 ? "#,##0." + QString(decimals, '0') : "#,##0";
}

/// Rows that should stand on one page: a table's captions, its header and its first row; a heading and its next line.
struct KeptRows {
    int first = 0;
    int last = 0;
};

/// How much of the sheet's height one page holds, in the sheet's own points.
double pageRoom(const Sheet& sheet, int columns)
{
    const PageSetup& page = sheet.page;
    const double paperHeight = (page.landscape ? 21.0 : 29.7) * pointsPerCentimetre;
    const double paperWidth = (page.landscape ? 29.7 : 21.0) * pointsPerCentimetre;
    double scale = page.scale / 100.0;
    if (page.fit && page.fit->wide > 0) {
        const double width = columnsWidth(sheet, 1, columns);
        const double room = paperWidth - page.margins.left - page.margins.right;
        scale = width > room ? room / width : 1.0;
    }
    // Our heights are estimates of what the spreadsheet draws, and spreadsheets differ in how wide they take a column
    // and so in how far they scale the sheet down: a page is taken as full a little early.
    constexpr double reserve = 0.97;
    return (paperHeight - page.margins.top - page.margins.bottom) * reserve / std::max(scale, 0.1);
}

/// Breaks every page itself, a little early: before each group of rows that would begin on one page and end on the
/// next, unless it is taller than a page, and wherever a page is full. A spreadsheet that breaks a page by itself
/// would do so where our estimate of the heights is not, and could still leave a header at the foot.
void keepOnOnePage(Sheet& sheet, std::vector<KeptRows> kept, int last, int columns)
{
    // Groups that share a row are one: a heading over the captions of a table goes along with the table.
    std::vector<KeptRows> groups;
    std::ranges::sort(kept, {}, &KeptRows::first);
    for (const KeptRows& rows : kept) {
        if (!groups.empty() && rows.first <= groups.back().last)
            groups.back().last = std::max(groups.back().last, rows.last);
        else
            groups.push_back(rows);
    }
    const double room = pageRoom(sheet, columns);
    double used = 0;
    auto group = groups.begin();
    for (int row = 1; row <= last; ++row) {
        if (sheet.rowFormat(row).startsPage)
            used = 0;
        for (; group != groups.end() && group->first <= row; ++group) {
            if (group->first < row)
                continue;
            double height = 0;
            for (int kept = group->first; kept <= group->last; ++kept)
                height += rowHeight(sheet, kept);
            if (used > 0 && used + height > room && height <= room) {
                sheet.editRow(row).startsPage = true;
                used = 0;
            }
        }
        const double height = rowHeight(sheet, row);
        if (used > 0 && used + height > room) {
            sheet.editRow(row).startsPage = true;
            used = 0;
        }
        used += height;
    }
}

class SheetWriter {
public:
    SheetWriter(Sheet& sheet, const PrintLayout& layout, int firstRow, QDate today,
                const std::optional<Variables>& savedLayout)
        : m_sheet(sheet)
        , m_layout(layout)
        , m_row(firstRow)
        , m_columns(layout.columnCount())
        , m_today(today)
        , m_savedLayout(savedLayout)
    {
    }

    int write()
    {
        setColumns();
        for (const PrintLine& line : m_layout.lines)
            writeLine(line);
        const int last = m_row - 1;
        setPage(last);
        if (m_savedLayout)
            applySheetLayout(m_sheet, *m_savedLayout, m_columns);
        // A longer print than the saved one has rows that the layout does not know; unfitted, their merged texts
        // would shrink to one line.
        fitMergedRows(m_sheet);
        keepOnOnePage(m_sheet, m_kept, last, m_columns);
        return last;
    }

private:
    void setColumns()
    {
        const PrintSettings& settings = m_layout.settings;
        const double paper = settings.landscape ? 29.7 : 21.0;
        const double usable = std::max(paper - settings.left - settings.right, 5.0);
        double digits = usable / centimetresPerWidth;
        for (const PrintLine& line : m_layout.lines) {
            double needed = 0;
            for (const double word : longestWords(line.table))
                needed += roomFor(word);
            digits = std::max(digits, needed);
        }
        // A wider sheet is scaled down to the page.
        const double width = digits / m_columns;
        for (int column = 1; column <= m_columns; ++column)
            m_sheet.editColumn(column).width = width;
    }

    void setPage(int last)
    {
        const PrintSettings& settings = m_layout.settings;
        PageSetup& page = m_sheet.page;
        page.landscape = settings.landscape;
        page.margins.left = settings.left * pointsPerCentimetre;
        page.margins.right = settings.right * pointsPerCentimetre;
        page.margins.top = settings.top * pointsPerCentimetre;
        page.margins.bottom = settings.bottom * pointsPerCentimetre;
        page.fit = settings.fitToWidth ? std::optional(PageSetup::Fit{1, 0}) : std::nullopt;
        page.centredHorizontally = settings.fitToWidth;
        page.printArea = Range{1, 1, std::max(last, 1), m_columns};
    }

    void style(const Range& range, const std::function<void(Style&)>& change)
    {
        m_sheet.restyle(range, [&](Style& style) {
            style.font.name = "Times New Roman";
            style.font.size = usualSize;
            style.wrap = true;
            style.vertical = Vertical::Top;
            change(style);
        });
    }

    void writeLine(const PrintLine& line)
    {
        // The text lines right above a table are its captions.
        const int captions = std::min(m_textLines, keptCaptions);
        m_textLines = line.kind == PrintLine::Kind::Text ? m_textLines + 1 : 0;
        switch (line.kind) {
        case PrintLine::Kind::Text:
            // A heading stays with the line under it.
            if (line.bold)
                m_kept.push_back({m_row, m_row + 1});
            writeText(line);
            break;
        case PrintLine::Kind::Empty:
            m_sheet.editRow(m_row++).height = 8;
            break;
        case PrintLine::Kind::PageBreak:
            m_sheet.editRow(m_row).startsPage = true;
            break;
        case PrintLine::Kind::Table: {
            const int first = m_row - captions;
            const int headerRows = line.table.twoRowHeader ? 2 : 1;
            const int rows = std::min<int>(1, static_cast<int>(line.table.rows.size()));
            m_kept.push_back({first, m_row + headerRows + rows - 1});
            writeTable(line.table);
            break;
        }
        case PrintLine::Kind::Signatures:
            writeSignatures();
            break;
        }
    }

    void writeText(const PrintLine& line)
    {
        const Range range{m_row, 1, m_row, m_columns};
        style(range, [&](Style& style) {
            if (line.size > 0)
                style.font.size = line.size;
            style.font.bold = line.bold;
            style.horizontal = horizontalOf(line.alignment);
        });
        m_sheet.merge(range);
        output::writeData(m_sheet, {m_row, 1}, line.text);
        ++m_row;
    }

    void writeCell(int row, int left, int right, const Value& value, const PrintColumn& column)
    {
        if (right > left)
            m_sheet.merge({row, left, row, right});
        if (value.type() == Value::Type::Date) {
            output::writeData(m_sheet, {row, left}, value.date().isValid() ? value.date().toString("dd.MM.yyyy") : "");
            return;
        }
        if (value.type() != Value::Type::Number) {
            output::writeData(m_sheet, {row, left}, value.isNull() ? Value() : Value(value.toText().trimmed()));
            return;
        }
        const Decimal number = value.number();
        if (number.isZero())
            return;
        const int decimals = column.field == "i_1" ? 0 : column.decimals;
        const QString shown = number.toString(std::max(decimals, 2));
        if (shown.size() > longestNumber) {
            QString text = number.toString(decimals).replace('.', ',');
            if (text.endsWith(",00"))
                text.chop(3);
            m_sheet.setValue(row, left, text);
            m_sheet.restyle({row, left, row, right}, [](Style& style) { style.horizontal = Horizontal::Right; });
            return;
        }
        m_sheet.setValue(row, left, number);
        m_sheet.restyle({row, left, row, right}, [&](Style& style) {
            style.numberFormat = numberFormat(decimals);
            style.horizontal = Horizontal::Right;
        });
    }

    void writeHeader(const PrintTable& table, const QList<int>& starts, const QList<int>& spans)
    {
        const int rows = table.twoRowHeader ? 2 : 1;
        const Range area{m_row, 1, m_row + rows - 1, starts.last() + spans.last() - 1};
        style(area, [](Style& style) {
            style.font.size = tableSize - 1;
            style.font.bold = true;
            style.horizontal = Horizontal::Centre;
            style.vertical = Vertical::Centre;
            style.setBorders(Line::Thin);
        });
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const PrintColumn& column = table.columns[i];
            const int left = starts[i];
            const int right = left + spans[i] - 1;
            if (!table.twoRowHeader || column.sub.isEmpty()) {
                if (right > left || rows > 1)
                    m_sheet.merge({m_row, left, m_row + rows - 1, right});
                output::writeData(m_sheet, {m_row, left}, column.caption);
                continue;
            }
            output::writeData(m_sheet, {m_row + 1, left}, column.sub);
            if (right > left)
                m_sheet.merge({m_row + 1, left, m_row + 1, right});
            // The phrase stands once over the run of columns that share it.
            if (i > 0 && !table.columns[i - 1].sub.isEmpty() && table.columns[i - 1].top == column.top)
                continue;
            qsizetype last = i;
            while (last + 1 < table.columns.size() && !table.columns[last + 1].sub.isEmpty()
                   && table.columns[last + 1].top == column.top)
                ++last;
            const int runRight = starts[last] + spans[last] - 1;
            if (runRight > left)
                m_sheet.merge({m_row, left, m_row, runRight});
            output::writeData(m_sheet, {m_row, left}, column.top);
        }
        m_row += rows;
    }

    void writeTable(const PrintTable& table)
    {
        const QList<int> spans = columnSpans(table, m_columns, m_sheet.column(1).width);
        QList<int> starts;
        int next = 1;
        for (const int span : spans) {
            starts << next;
            next += span;
        }
        writeHeader(table, starts, spans);
        const int first = m_row;
        const int right = next - 1;
        style({first, 1, first + static_cast<int>(table.rows.size()) - 1, right}, [](Style& style) {
            style.font.size = tableSize;
            style.setBorders(Line::Thin);
            style.horizontal = Horizontal::Left;
        });
        for (const QList<Value>& values : table.rows) {
            for (qsizetype i = 0; i < table.columns.size(); ++i)
                writeCell(m_row, starts[i], starts[i] + spans[i] - 1, values.value(i), table.columns[i]);
            ++m_row;
        }
        if (table.gridMode > 0)
            mergeGroups(table, first, starts, spans);
        m_sheet.editRow(m_row++).height = 8;
    }

    /// A group begins at a row whose first column is filled; the rows below it that leave it empty belong to it. In
    /// modes 1 and 2 every grouped column is merged down over the group, holding the texts of its rows one per line;
    /// in mode 3 the grouped columns lose the lines between the group's rows and only the first is merged.
    void mergeGroups(const PrintTable& table, int first, const QList<int>& starts, const QList<int>& spans)
    {
        QList<qsizetype> grouped;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (table.columns[i].grouped)
                grouped << i;
        }
        const int count = static_cast<int>(table.rows.size());
        for (int start = 0; start < count;) {
            int end = start + 1;
            while (end < count && table.rows[end].value(0).toText().trimmed().isEmpty())
                ++end;
            for (const qsizetype i : grouped) {
                if (end - start < 2)
                    break;
                const Range range{first + start, starts[i], first + end - 1, starts[i] + spans[i] - 1};
                if (table.gridMode == 3) {
                    m_sheet.restyle({range.top + 1, range.left, range.bottom, range.right},
                                    [](Style& style) { style.top = {}; });
                    m_sheet.restyle({range.top, range.left, range.bottom - 1, range.right},
                                    [](Style& style) { style.bottom = {}; });
                    if (i == grouped.first())
                        m_sheet.merge(range);
                    continue;
                }
                QString joined;
                for (int row = start; row < end; ++row) {
                    const Value value = table.rows[row].value(i);
                    if (value.type() == Value::Type::Text && !value.text().trimmed().isEmpty())
                        joined += value.text().trimmed() + " \n";
                    m_sheet.setValue(first + row, range.left, Value());
                }
                output::writeData(m_sheet, {range.top, range.left}, joined);
                m_sheet.merge(range);
            }
            start = end;
        }
    }

    void writeSignatures()
    {
        const PrintSettings& settings = m_layout.settings;
        // The settings count columns of a sheet ten columns wide; ours are narrower.
        const auto scaled = [&](int columns) { return std::max(1, columns * m_columns / 10); };
        const int positionRight = scaled(settings.positionColumns);
        const int signatureLeft = positionRight + 1;
        const int signatureRight = positionRight + scaled(settings.signatureColumns);
        const int nameLeft = signatureRight + 1;
        const int nameRight = signatureRight + scaled(settings.nameColumns);
        const auto row = [&](const QString& position, const QString& signature, const QString& name, double size,
                             bool underline) {
            const Range all{m_row, 1, m_row, nameRight};
            style(all, [&](Style& style) { style.font.size = size; });
            const auto put = [&](int left, int right, const QString& text, Horizontal horizontal, bool line) {
                if (right > left)
                    m_sheet.merge({m_row, left, m_row, right});
                output::writeData(m_sheet, {m_row, left}, text);
                m_sheet.restyle({m_row, left, m_row, right}, [&](Style& style) {
                    style.horizontal = horizontal;
                    if (line)
                        style.bottom = {Line::Thin};
                });
            };
            put(1, positionRight, position, Horizontal::Left, underline && settings.underlinePosition);
            put(signatureLeft, signatureRight, signature, Horizontal::Centre, underline && settings.signatureLine);
            put(nameLeft, nameRight, name, Horizontal::Left, underline && settings.underlineName);
            ++m_row;
        };
        for (const PrintSettings::Signer& signer : settings.signers) {
            row(signer.position, {}, signer.name, settings.nameSize, true);
            row(signer.positionCaption.isEmpty() ? settings.positionCaption : signer.positionCaption,
                settings.signatureCaption, settings.nameCaption, settings.captionSize, false);
        }
        const Range date{m_row, 1, m_row, signatureRight};
        style(date, [&](Style& style) { style.font.size = settings.nameSize; });
        m_sheet.merge(date);
        output::writeData(m_sheet, {m_row++, 1}, settings.dateText.isEmpty() ? longDate(m_today) : settings.dateText);
    }

    /// A caption, with the line of the indicators' kind under it.
    static constexpr int keptCaptions = 2;

    Sheet& m_sheet;
    const PrintLayout& m_layout;
    int m_row;
    int m_textLines = 0; ///< written one after another right above the current row
    std::vector<KeptRows> m_kept;
    int m_columns;
    QDate m_today;
    const std::optional<Variables>& m_savedLayout;
};

} // namespace

QList<double> longestWords(const PrintTable& table)
{
    // A word longer than this may break; the sheet would get too small to read otherwise.
    constexpr qsizetype longestKept = 13;
    QList<double> words;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        qsizetype longest = 1;
        const auto take = [&](const QString& text) {
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                longest = std::max(longest, std::min(word.size(), longestKept));
        };
        take(table.columns[i].sub.isEmpty() ? table.columns[i].caption : table.columns[i].sub);
        for (const QList<Value>& row : table.rows) {
            const Value value = row.value(i);
            take(value.type() == Value::Type::Number ? value.number().toString(2) + "  " : value.toText());
        }
        words << static_cast<double>(longest);
    }
    return words;
}

QList<double> columnNeeds(const PrintTable& table)
{
    // What a column needs: its longest caption word, and its values up to a length past which they may wrap.
    constexpr int shortest = 3;
    constexpr int wrapsFrom = 36;
    QList<double> needs;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const PrintColumn& column = table.columns[i];
        qsizetype need = shortest;
        for (const QString& word : (column.sub.isEmpty() ? column.caption : column.sub).split(' '))
            need = std::max(need, word.size());
        for (const QList<Value>& row : table.rows) {
            const Value value = row.value(i);
            const qsizetype length = value.type() == Value::Type::Number ? value.number().toString(2).size() + 2
                                                                         : value.toText().trimmed().size();
            need = std::max(need, std::min<qsizetype>(length, wrapsFrom * column.span));
        }
        needs << static_cast<double>(need);
    }
    return needs;
}

QList<int> columnSpans(const PrintTable& table, int sheetColumns, double charactersPerColumn)
{
    const QList<double> weights = columnNeeds(table);
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    // Each column first gets room for its longest word, then the rest goes by need.
    QList<int> spans;
    int given = 0;
    for (const double word : longestWords(table)) {
        spans << std::max(1, static_cast<int>(std::ceil(roomFor(word) / charactersPerColumn)));
        given += spans.last();
    }
    // Rounding up may ask for more than the sheet has: the widest columns give way, as their texts can wrap.
    while (given > sheetColumns) {
        const auto widest = std::ranges::max_element(spans);
        if (*widest <= 1)
            break;
        --*widest;
        --given;
    }
    const int rest = sheetColumns - given;
    QList<std::pair<double, qsizetype>> remainders;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const double share = weights[i] / total * rest;
        spans[i] += static_cast<int>(share);
        given += static_cast<int>(share);
        remainders.push_back({share - std::floor(share), i});
    }
    std::ranges::sort(remainders, std::greater());
    for (qsizetype k = 0; given < sheetColumns && !remainders.isEmpty(); k = (k + 1) % remainders.size()) {
        ++spans[remainders[k].second];
        ++given;
    }
    return spans;
}

int renderLayout(Sheet& sheet, const PrintLayout& layout, int firstRow, QDate today,
                 const std::optional<Variables>& savedLayout)
{
    return SheetWriter(sheet, layout, firstRow, today, savedLayout).write();
}

} // namespace kelmgz::workbench
