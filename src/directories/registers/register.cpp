/*
 * Gives the register code its common ground: which family a table belongs to, what the key of a
 * row is, and how a set of rows is changed in one go. The key functions work on the fields in
 * `pole`, while the view sorts by the key of the table itself.
 */
#include "directories/registers/register.h"

namespace kelmgz::directories {

QString familyOf(const QString& table)
{
    QString name = table.toLower();
    for (const char* family : {"gsperb", "gspervm"}) {
        if (name.startsWith(family))
            return family;
    }
    return name;
}

bool isSchemeRegister(const QString& table)
{
    return QStringList{"gspku", "gspbas"}.contains(table, Qt::CaseInsensitive);
}

QString Register::keyText(const Row& row) const
{
    QStringList parts;
    for (const Value& value : row.values(pole))
        parts.append(value.toText());
    // The line break keeps the parts apart: "1" and "23" must not give the same text as "12" and
    // "3".
    return parts.join('\n');
}

bool Register::hasEmptyKey(const Row& row) const
{
    return std::ranges::all_of(row.values(pole), &Value::isEmpty);
}

QStringList keyFields(const QString& expression)
{
    // "Kod_Ved + KOD" gives "kod_ved" and "kod".
    return expression.toLower().remove(' ').split('+', Qt::SkipEmptyParts);
}

View inKeyOrder(const Table& table, RowFilter filter)
{
    View view{.filter = std::move(filter), .deleted = Deleted::Shown};
    for (const QString& field : table.key())
        view.order.append({field});
    return view;
}

QString trimmedText(const Row& row, const QString& field)
{
    return row.has(field) ? row.text(field).trimmed() : QString();
}

void stampRow(Row& row, const QString& stamp)
{
    if (row.has("klient"))
        row.setCut("klient", stamp);
}

void changeRows(Table& table, const RowFilter& wanted, const std::function<void(Row&)>& change)
{
    if (!table.first(wanted, Deleted::Shown))
        return;
    Transaction transaction(table);
    // The record numbers are gathered before the first change, so a change that makes a row fail
    // `wanted` does not disturb the walk.
    for (const RecordNumber record : table.select({.filter = wanted, .deleted = Deleted::Shown}))
        table.modify(record, change);
    transaction.commit();
}

} // namespace kelmgz::directories
