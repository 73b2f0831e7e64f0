/*
 * Parses one register row into its list of existing columns, once, in the constructor; lookups and
 * the computing order work on that list. Looking up a number that is not in it gives a blank
 * column instead of an error, and the choice of computed columns relies on this to drop such
 * entries.
 */
#include "base/schemes/scheme.h"

namespace kelmgz {

QString textField(int column)
{
    return "c_" + QString::number(column);
}

QString numberField(int column)
{
    return "n_" + QString::number(column);
}

QString linkField(int column)
{
    return "t_" + QString::number(column);
}

QString formulaField(int column)
{
    return "f_" + QString::number(column);
}

int columnOfField(const QString& field)
{
    // toInt gives 0 for text that is no number, so `c_kol` yields 0 while `c_12` yields 12.
    return field.size() > 2 && field[1] == '_' ? QStringView(field).mid(2).toInt() : 0;
}

QString SchemeColumn::header() const
{
    const bool shown = formula.isComputed() || formula.kind() == ColumnFormula::Kind::Link;
    return QString::number(number) + ".  " + caption + (shown ? "   (" + formula.text() + ')' : QString());
}

Scheme::Scheme(Row row)
    : m_row(std::move(row))
{
    for (int n = 1; n <= schemeColumnCount; ++n) {
        if (const QString caption = text(textField(n)); !caption.isEmpty())
            m_columns.append({n, caption, ColumnDescriptor::parse(text(linkField(n))), {text(formulaField(n)), n}});
    }
}

SchemeColumn Scheme::column(int number) const
{
    const auto found = std::ranges::find(m_columns, number, &SchemeColumn::number);
    return found == m_columns.end() ? SchemeColumn{number, {}, {}, {}} : *found;
}

QList<SchemeColumn> Scheme::computedColumns() const
{
    QList<SchemeColumn> ordered;
    for (const QString& word : text("p_formul").split(' ', Qt::SkipEmptyParts))
        ordered << column(word.toInt());
    // Tested before the formulas are filtered: a `p_formul` that names only missing columns gives
    // an empty result, not the fallback to all numeric columns.
    if (ordered.isEmpty()) {
        ordered = m_columns;
        ordered.removeIf([](const SchemeColumn& column) { return !column.descriptor.isNumeric(); });
    }
    ordered.removeIf([](const SchemeColumn& column) { return !column.formula.isComputed(); });
    return ordered;
}

} // namespace kelmgz
