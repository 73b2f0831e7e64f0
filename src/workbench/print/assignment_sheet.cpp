#include "workbench/print/assignment_sheet.h"

#include "output/engine/template_texts.h"
#include "platform/files/variable_file.h"
#include "platform/workbook/geometry.h"
#include "workbench/print/column_widths.h"
#include "workbench/print/template_rows.h"
#include "workbench/sheet_layout.h"

#include <numeric>

namespace kelmgz::workbench {
namespace {

using namespace workbook;

constexpr double usualSize = 12;
constexpr auto typeface = "Times New Roman";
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
        , m_grid(gridFor(sheet, layout, savedLayout))
        , m_columns(static_cast<int>(m_grid.widths.size()))
        , m_today(today)
        , m_savedLayout(savedLayout)
    {
    }

    RenderedSheet write()
    {
        spreadTemplateRows(m_sheet, m_row - 1, m_grid.widths);
        setColumns();
        for (const PrintLine& line : m_layout.lines)
            writeLine(line);
        const int last = m_row - 1;
        setPage(last);
        if (m_savedLayout)
            applySheetLayout(m_sheet, *m_savedLayout, m_columns);
        // The widths that a user saved were right for the figures of that day.
        widenForNumbers(m_sheet);
        // A longer print than the saved one has rows that the layout does not know; unfitted, their merged texts
        // would shrink to one line.
        fitMergedRows(m_sheet);
        keepOnOnePage(m_sheet, m_kept, last, m_columns);
        return {last, m_columns};
    }

private:
    /// The widths of a saved layout stand, and the tables' columns go to the nearest of them.
    static SheetGrid gridFor(const Sheet& sheet, const PrintLayout& layout, const std::optional<Variables>& savedLayout)
    {
        const double unit = digitWidth(sheet);
        const auto measure = [unit](const QString& text, double size, bool bold) {
            return lineWidth(Font{.name = typeface, .size = size, .bold = bold}, text) / unit;
        };
        const PrintSettings& settings = layout.settings;
        const auto room = [&](double paper) {
            return std::max(paper - settings.left - settings.right, 5.0) * pointsPerCentimetre / unit;
        };
        const auto kept = savedLayout ? savedColumnWidths(*savedLayout, layout.columnCount()) : std::nullopt;
        return sheetGrid(layout, measure, {room(21.0), room(29.7)}, kept);
    }

    void setColumns()
    {
        for (int column = 1; column <= m_columns; ++column)
            m_sheet.editColumn(column).width = m_grid.widths[column - 1];
    }

    void setPage(int last)
    {
        const PrintSettings& settings = m_layout.settings;
        PageSetup& page = m_sheet.page;
        page.landscape = m_grid.landscape;
        page.margins.left = settings.left * pointsPerCentimetre;
        page.margins.right = settings.right * pointsPerCentimetre;
        page.margins.top = settings.top * pointsPerCentimetre;
        page.margins.bottom = settings.bottom * pointsPerCentimetre;
        page.fit = settings.fitToWidth ? std::optional(PageSetup::Fit{1, 0}) : std::nullopt;
        page.centredHorizontally = settings.fitToWidth;
        // A sheet with an appendix prints whole.
        if (m_appendixRow)
            page.printArea.reset();
        else
            page.printArea = Range{1, 1, std::max(last, 1), m_columns};
    }

    void style(const Range& range, const std::function<void(Style&)>& change)
    {
        m_sheet.restyle(range, [&](Style& style) {
            style.font.name = typeface;
            style.font.size = usualSize;
            style.wrap = true;
            style.vertical = Vertical::Top;
            change(style);
        });
    }

    void writeLine(const PrintLine& line)
    {
        // Below the first line of text, a line that would show nothing takes no row; above it, every row stays.
        const bool blank = line.kind == PrintLine::Kind::Empty
                           || (line.kind == PrintLine::Kind::Text && line.text.trimmed().isEmpty());
        if (blank && m_bodyStarted) {
            ++m_removed;
            return;
        }
        // The text lines right above a table are its captions.
        const int captions = std::min(m_textLines, keptCaptions);
        m_textLines = line.kind == PrintLine::Kind::Text ? m_textLines + 1 : 0;
        switch (line.kind) {
        case PrintLine::Kind::Text:
            // A heading stays with the line under it.
            if (line.bold)
                m_kept.push_back({m_row, m_row + 1});
            writeText(line);
            m_bodyStarted = m_bodyStarted || !blank;
            break;
        case PrintLine::Kind::Empty:
            m_sheet.editRow(m_row++).height = 8;
            break;
        case PrintLine::Kind::Table: {
            const int first = m_row - captions;
            m_kept.push_back({first, writeTable(line.table)});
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
        if (line.appendix && startsAppendix(m_row, line.text))
            breakBefore(m_row);
        ++m_row;
    }

    /// `centred`: an amount of the table's first ten columns stands in the middle of its cell, across and down.
    void writeCell(int row, int left, int right, const Value& value, const PrintColumn& column, bool centred)
    {
        const auto align = [&](Style& style) {
            style.horizontal = centred ? Horizontal::Centre : Horizontal::Right;
            if (centred)
                style.vertical = Vertical::Centre;
        };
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
            m_sheet.restyle({row, left, row, right}, [&](Style& style) {
                style.numberFormat = "@";
                align(style);
            });
            return;
        }
        m_sheet.setValue(row, left, number);
        m_sheet.restyle({row, left, row, right}, [&](Style& style) {
            style.numberFormat = numberFormat(decimals);
            align(style);
        });
    }

    void writeHeader(const PrintTable& table, const QList<int>& starts, const QList<int>& spans, double size)
    {
        const int rows = table.twoRowHeader ? 2 : 1;
        const Range area{m_row, 1, m_row + rows - 1, starts.last() + spans.last() - 1};
        style(area, [size](Style& style) {
            style.font.size = size - 1;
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

    /// Returns the last row that should stand on the page of the header: the first data row, or the header's last.
    int writeTable(const PrintTable& table)
    {
        const SheetGrid::Table& placed = m_grid.tables.at(m_tables++);
        const QList<int>& spans = placed.spans;
        QList<int> starts;
        int next = 1;
        for (const int span : spans) {
            starts << next;
            next += span;
        }
        const int header = m_row;
        writeHeader(table, starts, spans, placed.size);
        int first = m_row;
        const int right = next - 1;
        style({first, 1, first + static_cast<int>(table.rows.size()) - 1, right}, [&](Style& style) {
            style.font.size = placed.size;
            style.setBorders(Line::Thin);
            style.horizontal = Horizontal::Left;
        });
        const QList<bool> firstTen = inFirstTenColumns(table);
        for (const QList<Value>& values : table.rows) {
            for (qsizetype i = 0; i < table.columns.size(); ++i) {
                const PrintColumn& column = table.columns[i];
                writeCell(m_row, starts[i], starts[i] + spans[i] - 1, values.value(i), column,
                          column.numeric && firstTen[i]);
            }
            ++m_row;
        }
        if (table.gridMode > 0)
            mergeGroups(table, first, starts, spans);
        // Where a table's first column says that an appendix begins, it does: in its header or in its rows.
        int named = 0;
        for (int row = header; row < m_row && !named; ++row) {
            const QString text =
                row < first ? m_sheet.text(row, starts.first()) : table.rows[row - first].value(0).toText();
            named = startsAppendix(row, text) ? row : 0;
        }
        if (m_bodyStarted) {
            const std::vector<int> removed = removeEmptyRows(table, header, first);
            first -= static_cast<int>(std::ranges::count_if(removed, [&](int row) { return row < first; }));
            named -= static_cast<int>(std::ranges::count_if(removed, [&](int row) { return row < named; }));
        }
        if (named > 0)
            breakBefore(named);
        if (table.gridMode == 1 || table.gridMode == 2) {
            for (const Range& merged : m_sheet.merges({first, 1, m_row - 1, right})) {
                if (merged.bottom > merged.top)
                    growToHold(merged);
            }
        }
        const int kept = m_row > first ? first : m_row - 1;
        if (!m_bodyStarted)
            m_sheet.editRow(m_row++).height = 8;
        return kept;
    }

    /// Of a table in the body, the rows that show nothing in its first ten columns are deleted: so are rows whose
    /// values all lie further right. The last row of a group counts without the cells that its group's merge covers.
    /// Returns the rows deleted, as they were numbered before.
    std::vector<int> removeEmptyRows(const PrintTable& table, int header, int first)
    {
        const QList<bool> counted = inFirstTenColumns(table);
        QList<bool> merged(table.columns.size(), false);
        bool firstGrouped = true;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (table.columns[i].grouped && table.gridMode > 0 && (table.gridMode != 3 || firstGrouped)) {
                merged[i] = true;
                firstGrouped = false;
            }
        }
        std::vector<int> empty;
        if (table.twoRowHeader) {
            bool shown = false;
            for (qsizetype i = 0; i < table.columns.size(); ++i)
                shown = shown || (counted[i] && !table.columns[i].sub.trimmed().isEmpty());
            if (!shown)
                empty.push_back(header + 1);
        }
        const int count = static_cast<int>(table.rows.size());
        for (int row = 0; row < count; ++row) {
            const bool closesGroup =
                table.gridMode > 0 && !groupStarts(table, row) && (row + 1 == count || groupStarts(table, row + 1));
            bool shown = false;
            for (qsizetype i = 0; i < table.columns.size() && !shown; ++i) {
                if (counted[i] && !(closesGroup && merged[i]))
                    shown = !table.rows[row].value(i).isEmpty();
            }
            if (!shown)
                empty.push_back(first + row);
        }
        for (auto row = empty.rbegin(); row != empty.rend(); ++row)
            m_sheet.deleteRows(*row, 1);
        m_row -= static_cast<int>(empty.size());
        m_removed += static_cast<int>(empty.size());
        return empty;
    }

    /// A row far enough down that names an appendix. The rows left out above it count where it stands.
    bool startsAppendix(int row, const QString& text) const
    {
        constexpr int titleRows = 20;
        return !m_appendixRow && row + m_removed > titleRows && text.contains(u"приложение", Qt::CaseInsensitive);
    }

    /// The first row that names an appendix begins a page.
    void breakBefore(int row)
    {
        m_appendixRow = row;
        m_sheet.editRow(row).startsPage = true;
    }

    /// Which columns of the table lie in the first ten columns of a sheet, as its columns count there: column A left
    /// blank, then every column with its extra columns.
    static QList<bool> inFirstTenColumns(const PrintTable& table)
    {
        constexpr int counted = 10;
        QList<bool> within;
        for (int position = 2; const PrintColumn& column : table.columns) {
            within << (position <= counted);
            position += column.span;
        }
        return within;
    }

    /// A group of rows begins at the first row and at every row whose first column is filled.
    static bool groupStarts(const PrintTable& table, int row)
    {
        return row == 0 || !table.rows[row].value(0).toText().trimmed().isEmpty();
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
            while (end < count && !groupStarts(table, end))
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

    /// A spreadsheet fits no row to a cell merged down rows: the last of them grows until the text is seen whole.
    void growToHold(const Range& merged)
    {
        const double needed =
            textHeight(m_sheet, merged.top, merged.left, columnsWidth(m_sheet, merged.left, merged.right));
        double rows = 0;
        for (int row = merged.top; row <= merged.bottom; ++row)
            rows += rowHeight(m_sheet, row);
        if (needed > rows)
            m_sheet.editRow(merged.bottom).height =
                std::min(rowHeight(m_sheet, merged.bottom) + needed - rows, maxRowHeight);
    }

    void writeSignatures()
    {
        const PrintSettings& settings = m_layout.settings;
        // The settings count columns of a sheet ten columns wide; ours are narrower.
        const auto edgeAt = [&](int columns, int after) {
            return std::max(after + 1, m_grid.columnAt(columns / 10.0));
        };
        const int positionRight = edgeAt(settings.positionColumns, 0);
        const int signatureLeft = positionRight + 1;
        const int signatureRight = edgeAt(settings.positionColumns + settings.signatureColumns, positionRight);
        const int nameLeft = signatureRight + 1;
        const int nameRight =
            edgeAt(settings.positionColumns + settings.signatureColumns + settings.nameColumns, signatureRight);
        const auto row = [&](const QString& position, const QString& signature, const QString& name, double size,
                             bool underline) {
            if (m_bodyStarted && (position + signature + name).trimmed().isEmpty()) {
                ++m_removed;
                return;
            }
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
    SheetGrid m_grid;
    int m_columns;
    int m_tables = 0;                 ///< written so far
    std::optional<int> m_appendixRow; ///< begins a page
    int m_removed = 0;                ///< rows that showed nothing, left out above the current row
    bool m_bodyStarted = false; ///< a line of text has been written: below it, rows that show nothing are left out
    QDate m_today;
    const std::optional<Variables>& m_savedLayout;
};

} // namespace

RenderedSheet renderLayout(Sheet& sheet, const PrintLayout& layout, int firstRow, QDate today,
                           const std::optional<Variables>& savedLayout)
{
    return SheetWriter(sheet, layout, firstRow, today, savedLayout).write();
}

} // namespace kelmgz::workbench
