#include "classes/grid/grid_column.h"

#include "platform/files/paths.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "platform/workbook/number_format.h"

namespace kelmgz {

ListSource fixedList(const QStringList& texts)
{
    QList<ListItem> items;
    for (const QString& text : texts)
        items.append({text});
    return [items](const Row&) { return items; };
}

QString GridColumn::textIn(const Row& row) const
{
    const Value value = valueIn(row);
    if (masked)
        return QString(trimRight(value.toText()).size(), '*');
    if (value.type() != Value::Type::Number)
        return value.toText();

    const Field* source = fieldIn(row.layout());
    if (decimals < 0 && !source && !grouped)
        return value.toText();
    const int shown = decimals >= 0 ? decimals : source ? source->decimals : 2;
    return grouped ? groupedNumber(value.number(), shown) : value.number().toString(shown);
}

QString GridColumn::entryIn(const Row& row) const
{
    const Value value = valueIn(row);
    const Field* source = fieldIn(row.layout());
    return value.type() == Value::Type::Number && source ? value.number().toString(source->decimals) : value.toText();
}

GridColumn& showAsPath(GridColumn& column)
{
    column.compute = [field = column.field](const Row& row) { return Value(shownPath(row.text(field))); };
    column.store = [field = column.field](Row& row, const Value& path) { row.set(field, storedPath(path.text())); };
    return column;
}

GridColumns columnsOfFields(const Layout& layout)
{
    GridColumns columns;
    for (const Field& field : layout.fields())
        columns.append({.field = field.name, .caption = field.name});
    return columns;
}

Value parseEntry(const QString& text, Value::Type type)
{
    if (type == Value::Type::Text || type == Value::Type::Null)
        return text;

    const QString bare = text.simplified().remove(' ');
    if (bare.isEmpty())
        return Value::empty(type);
    if (type == Value::Type::Number) {
        if (const auto number = Decimal::parse(QStringView(bare)))
            return *number;
        throw Error(QString("«%1» не является числом.").arg(text.trimmed()));
    }
    if (const QDate date = parseDate(bare); date.isValid() && type == Value::Type::Date)
        return date;
    throw Error(QString("«%1» не является датой. Введите день/месяц/год.").arg(text.trimmed()));
}

QString groupedNumber(const Decimal& number, int decimals)
{
    return workbook::groupedNumber(number, decimals, ".", " ");
}

} // namespace kelmgz
