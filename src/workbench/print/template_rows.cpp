#include "workbench/print/template_rows.h"

#include "platform/workbook/geometry.h"

namespace kelmgz::workbench {
namespace {

using namespace workbook;

/// The last column that the rows use by a value, a style or a merge.
int usedColumns(const Sheet& sheet, int last)
{
    int used = 0;
    for (int row = 1; row <= last; ++row) {
        for (int column = sheet.cellCount(row); column > used; --column) {
            const Cell& cell = sheet.cell(row, column);
            if (!cell.isEmpty() || cell.style != noStyle) {
                used = column;
                break;
            }
        }
    }
    for (const Range& range : sheet.merges({1, 1, last, maxColumns}))
        used = std::max(used, range.right);
    return used;
}

/// For each right edge of the template's columns up to `through`, from 0 for the left edge of the first: the edge of
/// the new columns, counted in columns, that lies nearest it as a share of the printed width. Past the printed width
/// the edges keep their distance in columns.
std::vector<int> newEdges(const Sheet& sheet, int printed, int through, const QList<double>& widths)
{
    QList<double> edges{0};
    for (const double width : widths)
        edges << edges.last() + width;
    const double printedWidth = columnsWidth(sheet, 1, printed);
    std::vector<int> mapped{0};
    for (int column = 1; column <= through; ++column) {
        if (column >= printed) {
            mapped.push_back(std::min(static_cast<int>(widths.size()) + column - printed, maxColumns));
            continue;
        }
        const double at = columnsWidth(sheet, 1, column) / printedWidth * edges.last();
        qsizetype nearest = 0;
        for (qsizetype edge = 1; edge < edges.size(); ++edge) {
            if (std::abs(edges[edge] - at) < std::abs(edges[nearest] - at))
                nearest = edge;
        }
        mapped.push_back(static_cast<int>(nearest));
    }
    return mapped;
}

} // namespace

void spreadTemplateRows(Sheet& sheet, int last, const QList<double>& widths)
{
    const int used = usedColumns(sheet, last);
    const int printed = sheet.page.printArea ? sheet.page.printArea->right : used;
    if (used == 0 || widths.isEmpty() || printed < 1 || columnsWidth(sheet, 1, printed) <= 0)
        return;
    const std::vector<int> edges = newEdges(sheet, printed, std::max(used, printed), widths);

    // What the rows hold, taken away from the template's columns.
    std::vector<Range> merged;
    for (const Range& range : sheet.merges({1, 1, last, maxColumns})) {
        if (range.top >= 1 && range.top <= last)
            merged.push_back(range);
    }
    std::vector<std::vector<Cell>> cells(last + 1);
    for (int row = 1; row <= last; ++row) {
        for (int column = 1; column <= std::min(sheet.cellCount(row), used); ++column) {
            cells[row].push_back(sheet.cell(row, column));
            sheet.touch(row, column) = Cell();
        }
        cells[row].resize(used);
    }
    for (const Range& range : merged)
        sheet.unmerge(range);

    // Each template column's style goes over the new columns that take its share of the width.
    for (int row = 1; row <= last; ++row) {
        for (int column = 1; column <= used; ++column) {
            const StyleId style = cells[row][column - 1].style;
            for (int target = edges[column - 1] + 1; style != noStyle && target <= edges[column]; ++target)
                sheet.touch(row, target).style = style;
        }
    }

    // The merges and the texts outside them, from left to right, each on new columns that no other one has in its
    // rows, even where its share of the width is narrower than a column.
    std::vector<Range> pieces = merged;
    for (int row = 1; row <= last; ++row) {
        for (int column = 1; column <= used; ++column) {
            const bool covered = std::ranges::any_of(merged, [&](const Range& range) {
                return range.intersects({row, column, row, column});
            });
            if (!covered && !cells[row][column - 1].isEmpty())
                pieces.push_back({row, column, row, column});
        }
    }
    std::ranges::sort(pieces, {}, [](const Range& range) { return std::pair(range.left, range.top); });
    std::vector<int> taken(last + 1, 0); // the new columns taken in each row, from the left
    for (const Range& piece : pieces) {
        int from = edges[piece.left - 1];
        for (int row = piece.top; row <= std::min(piece.bottom, last); ++row)
            from = std::max(from, taken[row]);
        if (from >= maxColumns)
            continue;
        const int to = std::max(edges[piece.right], from + 1);
        for (int row = piece.top; row <= std::min(piece.bottom, last); ++row) {
            taken[row] = to;
            const StyleId style = cells[row][piece.left - 1].style;
            for (int target = from + 1; style != noStyle && target <= to; ++target) {
                if (sheet.cell(row, target).style == noStyle)
                    sheet.touch(row, target).style = style;
            }
        }
        const Cell& source = cells[piece.top][piece.left - 1];
        Cell& target = sheet.touch(piece.top, from + 1);
        target.content = source.content;
        target.detail = source.detail;
        if (source.style != noStyle)
            target.style = source.style;
        // A lone text that does not wrap runs on over its empty neighbours, as it did on the template.
        const bool lone = piece.left == piece.right && piece.top == piece.bottom;
        if (!lone || sheet.style(piece.top, from + 1).wrap)
            sheet.merge({piece.top, from + 1, piece.bottom, to});
    }
}

} // namespace kelmgz::workbench
