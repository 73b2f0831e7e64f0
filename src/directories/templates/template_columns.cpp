/*
 * Builds the grid columns of a row template from the fields its table has, and styles its rows.
 * templateColumns() goes through the fields in layout order, takes heading and width from
 * captionOf() and charactersOf(), and then sets what is hidden, fixed or a list.
 */
#include "directories/templates/template_columns.h"

#include "base/schemes/table_layout.h"
#include "directories/registers/register_columns.h"

namespace kelmgz::directories {

namespace {

QString captionOf(const Scheme& scheme, const QString& field)
{
    static const QHash<QString, QString> marks{{"iskl_exl", "Не передавать для заполнения"}, {"calc_mark", "Ит."}};
    const int column = columnOfField(field);
    // Must precede the plain column case: a `t_` field with a column number would otherwise get
    // the header of the scheme's column.
    if (column > 0 && field.startsWith("t_"))
        return QString::number(column) + ".ДвЩелМыши (Схема, Колонка, Строка); ПрКнМыши -значение во все строки)";
    if (column > 0)
        return scheme.column(column).header();
    const QString caption = marks.value(field, serviceFieldCaption(field));
    return caption.isEmpty() ? field : caption;
}

int charactersOf(const QString& field)
{
    // `itz1` ends in a digit and becomes 5 wide; `itzn` does not and is left to the last line.
    // back() is reached only after a prefix matched, so the name is not empty there.
    const bool isRowOperation = (field.startsWith("itz") || field.startsWith("itd")) && field.back().isDigit();
    if (field == "i_1" || isRowOperation)
        return 5;
    return columnOfField(field) > 0 && !field.startsWith("t_") ? 20 : 10;
}

} // namespace

GridColumns templateColumns(const Scheme& scheme, const Layout& layout, bool withRowCode)
{
    GridColumns columns;
    for (const Field& field : layout.fields()) {
        if (field.name == "scst" && !withRowCode)
            continue;
        GridColumn column{
            .field = field.name, .caption = captionOf(scheme, field.name), .characters = charactersOf(field.name)};
        column.hidden = isLinkColumn(column);
        if (field.name == "scst")
            column.editing = Editing::Never;
        if (field.name == "itzn") {
            column.kind = CellKind::List;
            column.items = fixedList({"", ">", "<"});
        }
        columns.append(column);
    }
    return columns;
}

bool isLinkColumn(const GridColumn& column)
{
    return column.field.startsWith("t_");
}

void styleTemplateRow(const Row& row, CellStyle& style)
{
    if (row.has("calc_mark") && row.logical("calc_mark"))
        style.background = shadedRow;
    // Assigned for every row, while the background is left alone unless the row is marked.
    style.bold = trimmedText(row, "c_2").startsWith("ИТОГО", Qt::CaseInsensitive);
}

} // namespace kelmgz::directories
