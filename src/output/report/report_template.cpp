/*
 * Turns the first sheet of a workbook into a ReportLayout, and builds a starter sheet that the
 * same reader accepts. Constructing the reader finds the header row and then the data row below
 * it; further positions are counted from these two. The columns are read next, because their
 * number bounds how far the cells above and below the data are read. Groups and pictures follow,
 * and the workbook's palette is added last. A missing marker or an empty column list ends the
 * reading with TemplateFault.
 */
#include "output/report/report_template.h"

#include "output/report/report_sheet.h"
#include "platform/workbook/geometry.h"

namespace kelmgz::output {
namespace {

using namespace workbook;

// The last row searched for PGHEAD and END, inclusive.
constexpr int lastMarkerRow = 100;
// The last row searched for DETAL, unless the header lies at or below it: with PGHEAD in row 60
// the range is 61 to 61, so only the row right under the header can match.
constexpr int lastDetailRow = 50;
/// Column A holds the markers, so B is the report's first column.
constexpr int firstColumn = 2;

// Keeps references to the sheet and the names, so both must outlive it. One object serves one call
// of layout(), which fills m_layout step by step.
class TemplateReader {
public:
    TemplateReader(const Sheet& sheet, const NameLookup& names)
        : m_sheet(sheet)
        , m_names(names)
        , m_header(markedRow("PGHEAD", 1, lastMarkerRow, "Не найден заголовок страницы !!!"))
        , m_detail(
              markedRow("DETAL", m_header + 1, std::max(m_header + 1, lastDetailRow), "Не найдена полоса detal !!!"))
    {
    }

    ReportLayout layout()
    {
        // The third value is the number of rows above the header: 1 when PGHEAD stands in row 2, 0
        // when it stands in row 1.
        m_layout = {m_sheet.name, m_sheet.page.landscape, m_header - 1, rowHeight(m_sheet, m_header)};
        // The first blank header cell ends the report's columns, so whatever stands to the right
        // of a gap is left out.
        for (int column = firstColumn; !textAt(m_header, column).isEmpty(); ++column)
            readColumn(column);
        if (m_layout.column_list.empty())
            throw TemplateFault("В шаблоне не обнаружено колонок !!!");
        // The search starts at the first footer row, so an END closer to the data row is not found
        // and the template is refused.
        const int end = markedRow("END", footerrow(), lastMarkerRow, "Не найдена граница отчета !!!");
        for (int row = 1; row < m_header; ++row)
            readValues(row, {row});
        // Footer rows are numbered from 1 and flagged, since their final position depends on the
        // length of the data. The END row is itself read as a footer row: with DETAL in row 3 and
        // END in row 7, rows 6 and 7 become 1 and 2.
        for (int row = footerrow(); row <= end; ++row)
            readValues(row, {row - footerrow() + 1, true});
        // Groups must follow the header without a gap. The first row with another marker, at the
        // latest the DETAL row, stops the loop.
        for (int row = m_header + 1; isMarked(row, "GROUP"); ++row)
            readGroup(row);
        for (const Picture& picture : m_sheet.pictures)
            readPicture(picture);
        return m_layout;
    }

private:
    // The data row is followed by a row of sum marks and a row of formulas, both read by
    // readColumn(), so the footer starts three rows down.
    int footerrow() const { return m_detail + 3; }
    QString textAt(int row, int column) const { return m_sheet.value(row, column).toText().trimmed(); }
    // The cell is upper-cased but `marker` is not, so callers pass capitals; "PgHead" and " detal
    // " in a sheet both match.
    bool isMarked(int row, const QString& marker) const { return textAt(row, 1).toUpper() == marker; }

    int markedRow(const QString& marker, int first, int last, const QString& fault) const
    {
        for (int row = first; row <= last; ++row) {
            if (isMarked(row, marker))
                return row;
        }
        throw TemplateFault(fault);
    }

    /// A text with "$" that is no expression, such as "Цена, $", stays as it is.
    Value evaluatedAt(int row, int column) const
    {
        Value value = m_sheet.value(row, column);
        try {
            const bool isExpression = value.type() == Value::Type::Text && value.text().contains('$');
            // Every "$" is removed before parsing, wherever it stands in the text.
            return isExpression ? Expression(value.text().remove('$').trimmed()).evaluate(m_names) : value;
        } catch (const ExpressionError&) {
            return value;
        }
    }

    // Collects one column from four rows. With DETAL in row 3, the name and number format come
    // from row 3, any content in row 4 makes the column summed, and row 5 holds the formula
    // without its "=".
    void readColumn(int column)
    {
        const QString formula = textAt(m_detail + 2, column);
        m_layout.column_list.push_back({.name = textAt(m_detail, column),
                                        .header = evaluatedAt(m_header, column).toText(),
                                        .width = m_sheet.column(column).width,
                                        .rotation = m_sheet.style(m_header, column).rotation,
                                        .summed = !m_sheet.cell(m_detail + 1, column).isEmpty(),
                                        .formula = formula.isEmpty() ? formula : '=' + formula,
                                        .numberFormat = m_sheet.style(m_detail, column).numberFormat});
    }

    // Needs a complete column_list, which sets the right edge. Blank cells add nothing, even when
    // they are styled. The stored column counts from the report's own first column, so sheet
    // column B (2) becomes 1.
    void readValues(int row, ReportPlace place)
    {
        for (int column = firstColumn; column < firstColumn + std::ssize(m_layout.column_list); ++column) {
            const Style& style = m_sheet.style(row, column);
            if (!textAt(row, column).isEmpty()) {
                m_layout.value_list.push_back({place,
                                               {column - 1},
                                               evaluatedAt(row, column),
                                               style.shrink,
                                               style.wrap,
                                               style.font.bold,
                                               style.font.size,
                                               style.font.name});
            }
        }
    }

    void readGroup(int row)
    {
        const Style& style = m_sheet.style(row, firstColumn);
        ReportGroup group{
            .header = textAt(row, firstColumn), .breakOn = textAt(row, firstColumn + 1), .font = style.font};
        // Without a positive colour the group keeps its default fill.
        if (style.fill.colour > 0)
            group.fill = style.fill.colour;
        m_layout.group_list.push_back(group);
    }

    /// A picture above the data keeps its distance from the top; one below them follows the report's last row.
    void readPicture(Picture picture)
    {
        constexpr double markerPointsPerDigit = 7;
        const auto [row, column] = picture.corner;
        // The marker column is not part of the report, so its width is taken off the left
        // distance: 70 for a width of 10. A picture that starts over the markers is held at 0.
        const double left = columnsWidth(m_sheet, 1, column - 1) + picture.offset.x();
        picture.offset.setX(std::max(0.0, left - markerPointsPerDigit * m_sheet.column(1).width));
        // With DETAL in row 3 the footer starts at row 6: a picture in row 8 gets place 2, and one
        // in rows 4 to 7 gets 1. Its vertical offset inside the cell is dropped.
        if (row > m_detail) {
            picture.offset.setY(0);
            m_layout.picture_list.push_back({{std::max(row - footerrow(), 1), true}, {}, picture});
            return;
        }
        for (int above = 1; above < row; ++above)
            picture.offset.ry() += rowHeight(m_sheet, above);
        m_layout.picture_list.push_back({{}, {}, picture});
    }

    const Sheet& m_sheet;
    const NameLookup& m_names;
    // Must stay declared before m_detail: members are initialised in this order, and the search
    // for DETAL starts from this row.
    int m_header;
    int m_detail;
    ReportLayout m_layout;
};

} // namespace

ReportLayout readReportTemplate(const Workbook& book, const NameLookup& names)
{
    ReportLayout layout = TemplateReader(book.sheet(1), names).layout();
    layout.palette = book.palette;
    return layout;
}

// `captions` needs an entry for each field, as it is indexed without a check of its length.
Workbook newReportTemplate(const QString& title, const Fields& fields, const QStringList& captions)
{
    // END has to be in row 6 or lower for a data row 3, or readReportTemplate() would not find it.
    // Rows 4 and 5 stay free for sum marks and formulas.
    constexpr int header = 2, detail = 3, end = 7;
    Workbook book;
    Sheet& sheet = book.addSheet("Лист1");
    sheet.setValue(1, firstColumn, title);
    sheet.restyle({1, firstColumn},
                  [](Style& style) { style.font = {.size = 14, .bold = true, .underline = Underline::Single}; });
    sheet.editColumn(1).width = 10;
    sheet.setValue(header, 1, "PgHead");
    sheet.setValue(detail, 1, "detal");
    sheet.setValue(end, 1, "End");
    sheet.restyle({end, 1}, [](Style& style) { style.font.colour = 8; });
    sheet.restyle({end, 1, end, 26}, [](Style& style) { style.fill = Fill::solid(39); });

    const QMap<Value::Type, QString> formats{{Value::Type::Date, reportDateFormat},
                                             {Value::Type::Number, reportMoneyFormat}};
    for (int index = 0; index < fields.size(); ++index) {
        const int column = firstColumn + index;
        const Field& field = fields[index];
        // An empty header would end the columns.
        const QString caption = captions[index].trimmed().isEmpty() ? field.name : captions[index].trimmed();
        // Sized by the longer text plus 3: a caption of 5 characters over a name of 8 gives 11.
        sheet.editColumn(column).width = static_cast<double>(std::max(caption.size(), field.name.size()) + 3);
        sheet.setValue(header, column, caption);
        sheet.setValue(detail, column, field.name + '*');
        // Field types without an entry in `formats` get "General".
        sheet.restyle({detail, column},
                      [&](Style& style) { style.numberFormat = formats.value(field.valueType(), "General"); });
    }
    return book;
}

} // namespace kelmgz::output
