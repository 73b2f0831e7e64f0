/*
 * Writes the visible sheets of a workbook as one HTML page, with a table for each. saveAsHtml
 * makes a SheetTable for a sheet, which settles the area to show in its constructor and then goes
 * through it row by row. For a row, cellsOf asks areaOf which cells one td covers, and cell joins
 * the borders, fill, alignment and text of that area. The col elements and the colspans both leave
 * out hidden columns, so the two must change together.
 */
#include "platform/workbook/html.h"

#include "platform/files/file_system.h"
#include "platform/workbook/geometry.h"
#include "platform/workbook/number_format.h"

#include <QColor>

namespace kelmgz::workbook {
namespace {

QString escaped(const QString& text)
{
    // Escaping comes first, or the added br and nbsp would be escaped themselves. HTML folds a run
    // of spaces into one, so every second space is made non-breaking.
    return text.toHtmlEscaped().replace('\n', "<br>").replace("  ", " &nbsp;");
}

// Keeps references to the sheet and the palette, so it must not outlive the workbook; saveAsHtml
// uses it as a temporary.
class SheetTable {
public:
    SheetTable(const Sheet& sheet, const Palette& palette)
        : m_sheet(sheet)
        , m_palette(palette)
        , m_area(sheet.page.printArea.value_or(printedArea(sheet)))
    {
    }

    QString html() const
    {
        QString html =
            "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse:collapse\">\n";
        // The widths are relative: whole numbers of points that share out the full width of the
        // table.
        for (int column = m_area.left; column <= m_area.right; ++column) {
            if (!m_sheet.column(column).hidden)
                html += QString("<col width=\"%1*\">").arg(qRound(columnsWidth(m_sheet, column, column)));
        }
        for (int row = m_area.top; row <= m_area.bottom; ++row) {
            if (!m_sheet.rowFormat(row).hidden)
                html += "\n<tr>" + cellsOf(row) + "</tr>";
        }
        return html + "\n</table>\n";
    }

private:
    /// Up to the last cell that shows anything.
    static Range printedArea(const Sheet& sheet)
    {
        Range area;
        // Rows come in ascending order, so the bottom is the last row that matched, while the
        // right edge can only grow. A bottom border alone counts too, which keeps a ruled but
        // empty cell.
        for (int row = 1; row <= sheet.rowCount(); ++row) {
            for (int column = 1; column <= sheet.cellCount(row); ++column) {
                if (!sheet.cell(row, column).isEmpty() || sheet.style(row, column).bottom.line != Line::None)
                    area = {1, 1, row, std::max(area.right, column)};
            }
        }
        return area;
    }

    QString cellsOf(int row) const
    {
        QString html;
        for (int column = m_area.left; column <= m_area.right; ++column) {
            const Range area = areaOf(row, column);
            // A merge gets its td in its top row, at its left column; the rowspan covers the rows
            // below. An area whose columns are all hidden gets none.
            if (area.top == row && area.left == column && visibleColumns(area) > 0)
                html += cell(area);
            column = area.right;
        }
        return html;
    }

    /// The cell's merge; a text that is not wrapped runs over the empty cells to its right, as on the sheet.
    Range areaOf(int row, int column) const
    {
        if (const auto merges = m_sheet.merges({row, column}); !merges.empty())
            return merges.front();
        Range area{row, column};
        const Style& style = m_sheet.style(row, column);
        // Sheet::text is empty for numbers and formulas, so these stay in their own cell.
        if (style.wrap || style.horizontal > Horizontal::Left || m_sheet.text(row, column).isEmpty())
            return area;
        const auto isFree = [&](int next) {
            return m_sheet.cell(row, next).isEmpty() && m_sheet.style(row, next).bottom.line == Line::None
                   && m_sheet.merges({row, next}).empty();
        };
        // With a text in A1, nothing in B1 and C1 and a number in D1, the area becomes A1 to C1
        // and the colspan 3.
        while (area.right < m_area.right && isFree(area.right + 1))
            ++area.right;
        return area;
    }

    // Counts only as far as the shown area goes: a merge from B to F in an area that ends at D,
    // with C hidden, gives 2.
    int visibleColumns(const Range& area) const
    {
        int count = 0;
        for (int column = area.left; column <= std::min(area.right, m_area.right); ++column)
            count += m_sheet.column(column).hidden ? 0 : 1;
        return count;
    }

    QString cell(const Range& area) const
    {
        static const char* const vertical[] = {"top", "middle", "bottom", "middle", "middle"};
        const Style& first = m_sheet.style(area.top, area.left);
        // The right and bottom borders of an area are those of its bottom right cell; the rest of
        // its look comes from the top left one.
        const Style& last = m_sheet.style(area.bottom, area.right);
        const QString borders = border("top", first.top) + border("left", first.left) + border("right", last.right)
                                + border("bottom", last.bottom);
        const QString fill = first.fill.pattern ? " bgcolor=\"" + colour(first.fill.colour) + '"' : QString();
        // The last arg call fills its five places in a single pass, so a "%1" inside the cell's
        // text stays as it is. Chained calls would replace it.
        return QString("<td colspan=\"%1\" rowspan=\"%2\" valign=\"%3\"%4 style=\"%5\">"
                       "<p align=\"%6\" style=\"margin-top:0cm;margin-bottom:0cm\">%7</p></td>")
            .arg(visibleColumns(area))
            .arg(area.bottom - area.top + 1)
            .arg(vertical[std::min(static_cast<int>(first.vertical), 4)], fill, borders, alignment(area),
                 content(area));
    }

    QString alignment(const Range& area) const
    {
        static const char* const names[] = {"left", "left", "center", "right", "left", "justify", "center", "justify"};
        const Horizontal horizontal = m_sheet.style(area.top, area.left).horizontal;
        // Dates are stored as numbers as well, so they also go to the right unless the cell has an
        // alignment of its own.
        const bool isNumber = std::holds_alternative<double>(m_sheet.cell(area.top, area.left).content);
        return horizontal == Horizontal::General && isNumber ? "right" : names[static_cast<int>(horizontal)];
    }

    QString content(const Range& area) const
    {
        const Cell& cell = m_sheet.cell(area.top, area.left);
        const Style& style = m_sheet.style(area.top, area.left);
        const QString text = cell.formula() ? "" : displayText(m_sheet.value(area.top, area.left), style.numberFormat);
        // The non-breaking space gives a blank cell a line in its own font.
        if (text.trimmed().isEmpty())
            return span(style.font, "\u00A0");
        QString html;
        // A run lasts until the next one starts, and the text before the first run has the cell's
        // font. With "ab cd" and a run at 3, "ab " gets the cell's font and "cd" the run's. A run
        // at 0 leaves an empty first piece, for which span returns nothing.
        TextRun current{0, style.font};
        for (const TextRun& next : cell.runs() ? *cell.runs() : TextRuns()) {
            html += span(current.font, text.mid(current.start, next.start - current.start));
            current = next;
        }
        return html + span(current.font, text.mid(current.start));
    }

    QString span(const Font& font, const QString& text) const
    {
        // Only letters, digits and spaces of a font name are kept, as a quote would end the CSS
        // string or the style attribute.
        static const QRegularExpression notOfAName(R"([^\p{L}\d ])");
        const std::pair<bool, const char*> traits[] = {
            {font.bold, "font-weight:bold;"},
            {font.italic, "font-style:italic;"},
            {font.struckOut, "text-decoration:line-through;"},
            {font.underline != Underline::None, "text-decoration:underline;"}};
        QString css = QString("font-family:'%1';font-size:%2pt;color:%3;")
                          .arg(QString(font.name).remove(notOfAName), QString::number(font.size), colour(font.colour));
        for (const auto& [present, rule] : traits)
            css += present ? rule : "";
        return text.isEmpty() ? QString() : "<span style=\"" + css + "\">" + escaped(text) + "</span>";
    }

    QString border(const QString& side, const Border& border) const
    {
        if (border.line == Line::None)
            return {};
        // Other line kinds, dashed or double ones too, come out as a thin solid line.
        const bool heavy = border.line == Line::Medium || border.line == Line::Thick;
        return QString("border-%1:%2pt solid %3;").arg(side, heavy ? "1.5" : "0.75", colour(border.colour));
    }

    // Colours count from 1 in the palette; 0 gives black.
    QString colour(Colour index) const { return QColor(index > 0 ? m_palette.at(index - 1) : 0).name(); }

    const Sheet& m_sheet;
    const Palette& m_palette;
    Range m_area;
};

QString pageRules(const PageSetup& page)
{
    // One word processor reads the plain rule, another only the named one.
    const QString rule = QString("{size:%1;margin:%2pt %3pt %4pt %5pt}")
                             .arg(page.landscape ? "29.7cm 21cm;mso-page-orientation:landscape" : "21cm 29.7cm")
                             .arg(qRound(page.margins.top))
                             .arg(qRound(page.margins.right))
                             .arg(qRound(page.margins.bottom))
                             .arg(qRound(page.margins.left));
    return "td p {margin-bottom:0cm}\n@page " + rule + "\n@page Sheets " + rule + "\ndiv.Sheets {page:Sheets}\n";
}

} // namespace

void saveAsHtml(const Workbook& book, const QString& path)
{
    QStringList tables;
    for (int number = 1; number <= book.sheetCount(); ++number) {
        if (!book.sheet(number).view.hidden)
            tables += SheetTable(book.sheet(number), book.palette).html();
    }
    // The page setup comes from sheet 1 even if that sheet is hidden. The page break stands
    // between tables only, so no blank page follows the last one.
    const QString page = "<!DOCTYPE html>\n<html><head>\n"
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<style>\n"
                         + pageRules(book.sheet(1).page) + "</style></head>\n<body><div class=\"Sheets\">\n"
                         + tables.join("<p style=\"page-break-before:always\"></p>\n") + "</div></body></html>\n";
    writeFile(path, page.toUtf8());
}

} // namespace kelmgz::workbook
