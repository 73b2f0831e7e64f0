/*
 * Builds the in-memory lists that the pickers show. `textList` makes one character field for each
 * given column, fits it to the texts and hands table and grid columns over together as a
 * `ChoiceList`.
 */
#include "classes/templates/choice.h"

namespace kelmgz {

ChoiceList textList(const QString& name, const QString& title, const QList<ChoiceColumn>& columns,
                    const QList<QStringList>& rows)
{
    Fields fields;
    GridColumns shown;
    for (int i = 0; i < columns.size(); ++i) {
        // Width starts at 1, so a column of empty texts still gets a field; texts of 12 and 300
        // characters give 254.
        qsizetype width = 1;
        for (const QStringList& texts : rows)
            width = std::max(width, texts.value(i).size());
        fields << Field::character(columns[i].field, std::min(static_cast<int>(width), 254));
        shown << choiceColumn(columns[i].field, columns[i].caption, 60);
    }
    Table table = Table::inMemory(fields);
    for (const QStringList& texts : rows) {
        Row row = table.blankRow();
        for (int i = 0; i < columns.size(); ++i)
            row.setCut(i, texts.value(i));
        table.append(row);
    }
    return {name, title, std::move(table), shown};
}

GridColumn choiceColumn(const QString& field, const QString& caption, int characters)
{
    GridColumn column;
    column.field = field;
    column.caption = caption;
    column.characters = characters;
    return column;
}

} // namespace kelmgz
