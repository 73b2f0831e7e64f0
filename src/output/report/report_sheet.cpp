/*
 * Writes a report from top to bottom while tracking the last row in use. Column styles, formulas
 * and group expressions are prepared once; then come the header, the data rows with their groups,
 * and the page setup. A group's heading row is written when the group opens, but its totals only
 * when it closes, since their range ends at the last row written by then. Fixed cells and pictures
 * come last because they may be placed relative to the final row.
 */
#include "output/report/report_sheet.h"

#include "platform/workbook/geometry.h"

namespace kelmgz::output {
namespace {

using namespace workbook;

/// A formula that adds more cells one by one would be too long for a file.
constexpr int maxAddedCells = 250;

/// A group whose rows are still being written.
struct OpenGroup {
    // The heading row, which also receives the group's totals.
    int row;
    Value key;
    QList<int> innerRows; ///< of the groups one level down
};

/// A column with what all of its cells share.
struct PreparedColumn {
    int field = -1;
    std::optional<Formula> formula; ///< as it stands in row 1
    StyleId textStyle = 0;
    StyleId numberStyle = 0;
};

class ReportBuilder {
public:
    ReportBuilder(const ReportLayout& layout, const DataTable& data, const NameLookup& names, Sheet& sheet)
        : m_layout(layout)
        , m_data(data)
        , m_names(names)
        , m_sheet(sheet)
        , m_header(layout.title_height + 1)
        , m_last(m_header)
        , m_columnCount(static_cast<int>(layout.column_list.size()))
    {
        // Same order as `group_list`, so one index serves for both the expressions and the look of
        // a level.
        for (const ReportGroup& group : layout.group_list)
            m_levels.push_back({Expression(group.header), Expression(group.breakOn)});
        for (int column = 1; column <= m_columnCount; ++column)
            m_columns.push_back(prepared(column));
    }

    // Writes the groups and data rows, closes the groups still open after the last row, and adds a
    // grand total if some column is summed.
    void writeBody(Progress& progress)
    {
        for (int done = 0; const DataRow& values : m_data.rows) {
            if (!m_levels.empty())
                openGroups(m_data.namesIn(values, m_names));
            writeDataRow(++m_last, values);
            progress.advance(++done, m_data.rowCount());
        }
        closeGroups(0);
        if (std::ranges::any_of(m_layout.column_list, &ReportColumn::summed)) {
            // Built before the total row is added, or the range would take in the total's own
            // cell.
            const QString total = sumOf(m_header, m_outerRows, m_levels.size());
            // This restyles the whole row, so the totals with their number formats must follow it.
            print_group(++m_last, "ИТОГО", {.font = {.name = "Arial Cyr", .size = 12, .bold = true}});
            print_itog(m_last, total);
        }
    }

    void writeHeader()
    {
        for (int column = 1; const ReportColumn& described : m_layout.column_list) {
            m_sheet.editColumn(column) = {described.width, described.hidden};
            m_sheet.setValue(m_header, column, described.header);
            m_sheet.restyle({m_header, column++}, [&](Style& style) {
                style = {.font = {.bold = true},
                         .horizontal = Horizontal::Centre,
                         .vertical = Vertical::Centre,
                         .wrap = true,
                         .rotation = described.rotation,
                         .fill = Fill::solid(described.fill)};
                style.setBorders(Line::Medium);
            });
        }
        // Measured after the texts, widths and fonts are set, as the fitted height depends on
        // them. The layout's height is a lower limit.
        m_sheet.editRow(m_header).height = std::max(m_layout.pgtitle_height, fittedHeight(m_sheet, m_header));
    }

    void setUpPage()
    {
        m_sheet.page = {.landscape = m_layout.landscape,
                        .fit = PageSetup::Fit{1, 300},
                        .margins = {0, 0, 30, 0, 0, 0},
                        .centredHorizontally = true,
                        .header = "&RЛист &P",
                        .titleRows = Range{m_header}};
        m_sheet.view = {.gridlines = false, .selected = {m_header + 1, 1}};
    }

    void placeFixedItems()
    {
        // Distances count from the last body row: with 40 as the last row, 2 from the last means
        // row 42 and 0 means row 40 itself. `m_last` doesn't move here, so one item never shifts
        // another.
        for (const ReportValue& value : m_layout.value_list)
            print_value({value.row.resolved(m_last), value.column.resolved(m_columnCount)}, value);
        for (const ReportPicture& placed : m_layout.picture_list) {
            // A place before the first row or column is moved to 1, as when -5 from the last meets
            // a last row of 3.
            m_sheet.pictures.emplace_back(placed.picture).corner = {std::max(placed.row.resolved(m_last), 1),
                                                                    std::max(placed.column.resolved(m_columnCount), 1)};
        }
    }

private:
    struct Level {
        Expression header;
        Expression breakOn;
    };

    static Style bodyStyle()
    {
        Style style{.vertical = Vertical::Top, .wrap = true};
        style.setBorders(Line::Thin);
        return style;
    }

    // The column's number in the layout starts at 1 and its index at 0. Totals take their number
    // format from here too, so they look like the values above them.
    Style columnStyle(int column) const
    {
        const ReportColumn& described = m_layout.column_list[column - 1];
        Style style = bodyStyle();
        if (!described.numberFormat.isEmpty())
            style.numberFormat = described.numberFormat == "0.00" ? reportMoneyFormat : described.numberFormat;
        style.fill = Fill::solid(described.fill);
        style.horizontal = described.horizontal;
        return style;
    }

    PreparedColumn prepared(int column)
    {
        const ReportColumn& described = m_layout.column_list[column - 1];
        Style style = columnStyle(column);
        // The number style is stored before shrinking is turned on, so only the text style shrinks
        // to fit its cell.
        PreparedColumn result{.numberStyle = m_sheet.styles().add(style)};
        style.shrink = true;
        result.textStyle = m_sheet.styles().add(style);
        if (described.name.contains('*'))
            result.field = m_data.find(nameOf(column));
        // Parsed once for row 1; each data row then gets a shifted copy.
        if (!described.formula.isEmpty())
            result.formula = Formula::parse(f_trans(described.formula));
        return result;
    }

    // The name that formulas use: `*price` becomes `price`, and a third column without a name is
    // `field3`.
    QString nameOf(int column) const
    {
        const QString name = QString(m_layout.column_list[column - 1].name).remove('*').trimmed();
        return name.isEmpty() ? "field" + QString::number(column) : name;
    }

    /// 0 when no column has the name.
    int nametocol(const QString& name) const
    {
        // Case is ignored, and the leftmost of several columns with the same name wins.
        for (int column = 1; column <= m_columnCount; ++column) {
            if (nameOf(column).compare(name, Qt::CaseInsensitive) == 0)
                return column;
        }
        return 0;
    }

    /// Puts the cells of row 1 in place of the column names; texts and the names of functions stay.
    QString f_trans(const QString& formula) const
    {
        // A quoted text matches as a whole, quotes included, so words inside it are not taken for
        // columns. The possessive `*+` stops the match from giving back letters: without it `sum(`
        // would still match as `su`.
        static const QRegularExpression word(R"("[^"]*"|[\p{L}_][\p{L}\d_]*+(?!\s*\())");
        QString result;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& match : word.globalMatch(formula)) {
            // Words that name no column are left for the next copy to carry over. With `price` in
            // column 2 and `qty` in column 3, `=price*qty` becomes `=B1*C1`.
            if (const int column = nametocol(match.captured())) {
                result += formula.sliced(done, match.capturedStart() - done) + Range{1, column}.toString();
                done = match.capturedEnd();
            }
        }
        return result + formula.sliced(done);
    }

    /// A zero leaves its cell empty.
    void writeDataRow(int row, const DataRow& values)
    {
        for (int column = 1; const PreparedColumn& prepared : m_columns) {
            const Value& value = prepared.field >= 0 ? values[prepared.field] : m_nothing;
            const bool isNumber = prepared.formula || value.type() == Value::Type::Number;
            // Touches the cell even if no value follows, so that empty cells have borders and fill
            // too.
            m_sheet.touch(row, column).style = isNumber ? prepared.numberStyle : prepared.textStyle;
            // The formula stands in row 1, so row 7 needs it moved down by 6. It takes precedence
            // over a value from the field.
            if (prepared.formula)
                m_sheet.setFormula(row, column, prepared.formula->copiedDown(row - 1));
            else if (!value.isEmpty() || value.type() == Value::Type::Logical)
                m_sheet.setValue(row, column, value);
            ++column;
        }
    }

    /// A break at one level opens new groups at all levels inside it.
    void openGroups(const NameLookup& names)
    {
        // Works from the outermost level inwards. Once a level breaks, closeGroups() has shortened
        // `m_open` to that level, so the inner levels find no open group and start anew even if
        // their own keys are unchanged.
        for (std::size_t level = 0; level < m_levels.size(); ++level) {
            const Value key = m_levels[level].breakOn.evaluate(names);
            if (level < m_open.size() && m_open[level].key == key)
                continue;
            // Must run before the new heading takes a row, or the old group's range would include
            // it.
            closeGroups(level);
            print_group(++m_last, m_levels[level].header.evaluate(names), m_layout.group_list[level]);
            (level == 0 ? m_outerRows : m_open.back().innerRows) += m_last;
            m_open.push_back({m_last, key});
        }
    }

    /// `print_sum`: gives their totals to the open groups from that level inwards.
    void closeGroups(std::size_t level)
    {
        // Goes from the innermost group outwards. `m_open.size()` counts the levels down to the
        // current group, so the difference is the number of levels inside it.
        for (; m_open.size() > level; m_open.pop_back())
            print_itog(m_open.back().row,
                       sumOf(m_open.back().row, m_open.back().innerRows, m_levels.size() - m_open.size()));
    }

    /// The sum of what stands below the row `above`, with "$" for the column.
    QString sumOf(int above, const QList<int>& groupRows, std::size_t levelsBelow) const
    {
        // For heading row 5 and last row 20 this is `sum($6:$20)`; print_itog() turns it into
        // `sum(C6:C20)` for column 3.
        const QString wholeRange = QString("sum($%1:$%2)").arg(above + 1).arg(m_last);
        if (groupRows.isEmpty())
            return m_last > above ? wholeRange : "0";
        // The range also contains the totals of the levels below. With two levels below and data
        // adding up to 100, it sums to 300, and dividing by 3 gives 100 again.
        if (groupRows.size() > maxAddedCells) // each level of groups holds the data's sum once more
            return wholeRange + '/' + QString::number(levelsBelow + 1);
        QString added;
        // Adds only the rows one level down, such as `+$6+$12`; adding deeper rows as well would
        // count the same data twice.
        for (const int row : groupRows)
            added += "+$" + QString::number(row);
        return added;
    }

    void print_group(int row, const Value& caption, const ReportGroup& look)
    {
        // Discards earlier styles in the whole row, so it has to come before print_itog(). The
        // group's font is set on the caption cell only.
        m_sheet.restyle({row, 1, row, m_columnCount}, [&](Style& style) {
            style = bodyStyle();
            style.fill = Fill::solid(look.fill);
        });
        m_sheet.setValue(row, 1, caption.type() == Value::Type::Text ? trimRight(caption.text()) : caption);
        m_sheet.restyle({row, 1}, [&](Style& style) { style.font = look.font; });
    }

    void print_itog(int row, const QString& expression)
    {
        for (int column = 1; column <= m_columnCount; ++column) {
            if (!m_layout.column_list[column - 1].summed)
                continue;
            // Works on a copy, because each summed column needs its own letters in place of `$`.
            m_sheet.setFormula(row, column, Formula::parse(QString(expression).replace('$', columnLetters(column))));
            m_sheet.restyle({row, column}, [&](Style& style) {
                style.numberFormat = columnStyle(column).numberFormat;
                style.font.bold = true;
                style.font.size = 10;
            });
        }
    }

    void print_value(Address cell, const ReportValue& value)
    {
        m_sheet.setValue(cell.row, cell.column, value.value);
        // Keeps the cell's borders, fill and number format. Shrinking and wrapping are always
        // overwritten, while bold can only be added, and size and font change only when given.
        m_sheet.restyle({cell.row, cell.column}, [&](Style& style) {
            style.shrink = value.shrink;
            style.wrap = value.wrap;
            style.font.bold |= value.bold;
            style.font.size = value.fontSize.value_or(style.font.size);
            style.font.name = value.fontName.value_or(style.font.name);
        });
    }

    const ReportLayout& m_layout;
    const DataTable& m_data;
    const NameLookup& m_names;
    Sheet& m_sheet;
    int m_header;
    // Starts at the header row, so a report without data has nothing below it and its total is
    // `0`.
    int m_last; ///< `row_count`: the last row in use
    int m_columnCount;
    std::vector<PreparedColumn> m_columns;
    std::vector<Level> m_levels;
    // Outermost first: a group's index is its level.
    std::vector<OpenGroup> m_open;
    // Heading rows of the outermost groups, from which the grand total is added up.
    QList<int> m_outerRows;
    // Lets writeDataRow() refer to an empty value for a column without a field.
    const Value m_nothing;
};

} // namespace

Workbook buildReport(Desktop& desktop, const ReportLayout& layout, const DataTable& data, const NameLookup& names)
{
    Workbook book;
    book.palette = layout.palette;
    // Parses the group expressions and column formulas, so an error in one of them is thrown
    // before the progress display opens. The builder refers to the sheet inside `book` and is done
    // with it before the return.
    ReportBuilder builder(layout, data, names, book.addSheet(layout.sheet_name));
    const auto thermom = desktop.progress("Формирую документ ...");
    thermom->setText("Формирую шапку отчета ...");
    builder.writeHeader();
    thermom->setText("Создаю колонки отчета...");
    builder.writeBody(*thermom);
    thermom->setText("Настройка параметров страницы ...");
    builder.setUpPage();
    // Has to follow writeBody(), which settles the last row.
    builder.placeFixedItems();
    return book;
}

} // namespace kelmgz::output
