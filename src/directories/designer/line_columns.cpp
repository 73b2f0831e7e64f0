/*
 * Describes the grid in which the column lines are edited: captions, widths, drop-down lists, and
 * small functions that take a line and decide its colour, cell kind, list items or stored value.
 * lineColumns() gathers the columns and, in a last pass over the finished list, attaches the
 * locking rule to each. A change of type goes through ColumnLines::setType(), so that the length
 * follows the type.
 */
#include "directories/designer/line_columns.h"

#include "directories/designer/column_lines.h"

namespace kelmgz::directories {

namespace {

constexpr QColor missingColour(255, 174, 174);

bool isText(const Row& line)
{
    return line.text("tip") == "C";
}

/// A list of words; a text column cannot be added up, so it is offered only `forText`.
ListSource words(const QStringList& all, const QStringList& forText)
{
    return [=](const Row& line) { return fixedList(isText(line) ? forText : all)(line); };
}

StyleRule redWithout(const QString& field)
{
    // The field is captured by value because the rule is called after this function has returned.
    // Lines without a caption stay uncoloured.
    return [field](const Row& line, CellStyle& style) {
        if (!line.value("im").isEmpty() && line.value(field).isEmpty())
            style.background = missingColour;
    };
}

GridColumn plain(const QString& field, const QString& caption, int characters = 4)
{
    return {.field = field, .caption = caption, .characters = characters};
}

GridColumn list(const QString& field, const QString& caption, ListSource items)
{
    GridColumn column = plain(field, caption, 11);
    column.kind = CellKind::List;
    column.items = std::move(items);
    return column;
}

GridColumn typeColumn()
{
    GridColumn column = list("tip", "Тип данных", [](const Row&) {
        return QList<ListItem>{{"C", "C  текст"}, {"N", "N  сумма"}, {"I", "I  целое"}, {"", " "}};
    });
    column.style = redWithout("tip");
    column.store = [](Row& line, const Value& tip) {
        // Storing the same type again must not reach setType(), which would reset a length typed
        // by hand: an N line with 12.2 would return to 16.2.
        if (tip != line.value("tip"))
            ColumnLines::setType(line, tip.text());
    };
    return column;
}

GridColumn rowResultColumn()
{
    GridColumn column = list("rezult", "Результат в строке", fixedList({"Сумма", "Сред.ариф.", "Искл. итог"}));
    column.kindIn = [](const Row& line) { return isText(line) ? CellKind::Text : CellKind::List; };
    return column;
}

GridColumn lengthColumn()
{
    GridColumn column = plain("l_d", "Длина. В том числе десятичных знаков");
    column.store = [](Row& line, const Value& length) {
        // Decimals are kept for N alone; with another type 16.2 is stored as 16.
        line.set("l_d", line.text("tip") == "N" ? length.number() : length.number().truncated());
    };
    return column;
}

/// The row number in line 1 and the lines without a caption take only the `free` cells and a missing caption.
bool isLocked(const Row& line, const QString& field, bool free)
{
    if (QStringList{"nom", "formula", "nomn", "formul_n"}.contains(field))
        return true;
    if (line.value("im").isEmpty())
        return !free && field != "im";
    if (line.recordNumber() == 1)
        return !free;
    // In the remaining lines one more cell is locked by type: `shab_res` for text columns,
    // `kol_exl` for the others.
    return field == (isText(line) ? "shab_res" : "kol_exl");
}

} // namespace

GridColumns lineColumns(bool classified)
{
    GridColumns columns{
        plain("nom", "№ колонки"),
        plain("im", "Наименование колонки схемы", 34),
        typeColumn(),
        lengthColumn(),
        plain("vkl_iz", "Разрешить изменения"),
        plain("vkl_pdat", "№ колонки за предыдущую дату"),
        rowResultColumn(),
        list("tab_drug", "Из других таблиц", words({"Первое", "Последнее", "Сумма"}, {"Первое", "Последнее"})),
        list("kons", "Консолидация таблиц",
             words({"Сумма", "Сред.ариф.", "Из схемы", "Последнее"}, {"Из схемы", "Последнее"})),
        plain("formula", "Формула", 14),
        plain("nomn", "Новый № колонки"),
        plain("formul_n", "Новая формула", 14),
        plain("kol_exl", "Количество колонок Excel"),
        plain("iskl_exl", "Исключить из печати"),
        plain("iskl_exp", "Не передавать для заполнения"),
        plain("ofs", "№ кол. ОфСайта "),
    };
    if (classified)
        columns << list("vfo", "ВФО", fixedList({"Всего", "БД", "ПДД", "ВР", "ГМЗ", "СИЦ", "БИ", "ОМС"}));
    columns << plain("shab_res", "Шаблон результата", 10);

    for (int i = 0; i < columns.size(); ++i) {
        const QString field = columns[i].field;
        // The free cells are picked by their place from the end, so adding or moving a column
        // changes which they are: `iskl_exp` and `ofs` without the `vfo` column, `ofs` and `vfo`
        // with it.
        const bool free = i == columns.size() - 2 || i == columns.size() - 3;
        columns[i].readOnlyIf = [field, free](const Row& line) { return isLocked(line, field, free); };
        if (field == "vkl_iz" || field == "vkl_pdat")
            columns[i].style = redWithout("l_d");
    }
    return columns;
}

} // namespace kelmgz::directories
