/*
 * Reads the tags of a table area from a sheet and applies them to a table. takeTableTag turns the
 * tags into a TableTag; selectRows then filters, sorts and projects, in that order. Until the
 * projection it works with pointers to the rows of the source table, so a sort key may use fields
 * that are not chosen.
 */
#include "output/engine/table_tags.h"

namespace kelmgz::output {
namespace {

using namespace workbook;

struct FoundTag {
    Address cell;
    QString argument;
};

// The closing bracket is part of the search text, so suffix 2 does not find <TableName21>=. A cell
// marked literal holds data that merely looks like a tag, and the search goes on to the next one.
std::optional<FoundTag> findTag(const Sheet& sheet, const QString& kind, const QString& suffix)
{
    const QString tag = "<Table" + kind + suffix + ">=";
    for (const Address cell : sheet.findTexts([&](const QString& text) { return text.startsWith(tag); })) {
        if (!sheet.style(cell.row, cell.column).literal)
            return FoundTag{cell, sheet.text(cell.row, cell.column).sliced(tag.size()).trimmed()};
    }
    return {};
}

QString takeArgument(Sheet& sheet, const QString& kind, const QString& suffix)
{
    const auto found = findTag(sheet, kind, suffix);
    if (found)
        sheet.setValue(found->cell.row, found->cell.column, {});
    return found ? found->argument : QString();
}

/// Cuts at the commas outside brackets and quotes.
QStringList itemsOf(const QString& list)
{
    // For example, "sum(a, b), 'x,y', , c" gives three items: sum(a, b), 'x,y' and c. A quote ends
    // only at the character that opened it, brackets within quotes do not count, and empty items
    // are dropped.
    QStringList items{""};
    int depth = 0;
    QChar quote;
    for (const QChar character : list) {
        if (!quote.isNull())
            quote = character == quote ? QChar() : quote;
        else if (character == '"' || character == '\'')
            quote = character;
        else
            depth += (character == '(') - (character == ')');
        if (character == ',' && depth == 0 && quote.isNull())
            items.append(QString());
        else
            items.last() += character;
    }
    for (QString& item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}

using Getter = std::function<Value(const DataRow&)>;

// A field name wins over an expression. The expression is built once and evaluated per row; its
// getter refers to the table, which must therefore outlive it.
Getter getterOf(const DataTable& table, const QString& text)
{
    if (const int index = table.find(text); index >= 0)
        return [index](const DataRow& row) { return row[index]; };
    return
        [&table, expression = Expression(text)](const DataRow& row) { return expression.evaluate(table.namesIn(row)); };
}

// Names and getters run in parallel: the same index means the same result field.
struct Selection {
    QStringList names;
    QList<Getter> getters;
};

Selection selectionOf(const DataTable& table, const QString& list)
{
    // The first group is greedy, so the split is at the last "as". "price * 2 as total" gives the
    // name total, and without an alias "g.Name" gives name.
    static const QRegularExpression aliased(R"((.+)\s+as\s+(\w+)$)", QRegularExpression::CaseInsensitiveOption);
    Selection selection;
    for (const QString& item : itemsOf(list.isEmpty() ? "*" : list)) {
        if (item == "*" || item.endsWith(".*")) {
            for (int index = 0; index < table.fieldCount(); ++index) {
                selection.names += table.fields[index].name;
                selection.getters += [index](const DataRow& row) { return row[index]; };
            }
            continue;
        }
        const auto match = aliased.match(item);
        selection.names += match.hasMatch() ? match.captured(2) : item.section('.', -1).toLower();
        selection.getters += getterOf(table, match.hasMatch() ? match.captured(1) : item);
    }
    return selection;
}

/// A stable sort by each key in turn, from the last to the first, sorts by all of them.
void sortRows(std::vector<const DataRow*>& rows, const DataTable& table, const Selection& selection,
              const QString& order)
{
    static const QRegularExpression direction(R"(\s+(asc|desc)$)", QRegularExpression::CaseInsensitiveOption);
    QStringList keys = itemsOf(order);
    for (std::ranges::reverse(keys); QString key : std::as_const(keys)) {
        // Only "desc" has four letters; "asc" has three and a missing direction none.
        const bool descending = direction.match(key).captured(1).size() == 4;
        key.remove(direction);
        // "2 desc" sorts by the second chosen field, counted after * is expanded. A key that is
        // neither a valid position nor a chosen name is read as a field or expression of the
        // source table.
        const qsizetype chosen = key.toInt() > 0 ? key.toInt() - 1 : selection.names.indexOf(key.toLower());
        const Getter getter =
            chosen >= 0 && chosen < selection.getters.size() ? selection.getters[chosen] : getterOf(table, key);
        // The values are worked out once per row and key, so that the comparisons need not
        // evaluate expressions again.
        std::map<const DataRow*, Value> values;
        for (const DataRow* row : rows)
            values[row] = getter(*row);
        std::ranges::stable_sort(rows, [&](const DataRow* left, const DataRow* right) {
            return descending ? values[right] < values[left] : values[left] < values[right];
        });
    }
}

} // namespace

// A Select tag takes precedence, and then the other tags are left untouched. The cell with the
// Select or Name tag itself keeps its text; a missing field or order tag gives an empty string.
std::optional<TableTag> takeTableTag(Sheet& sheet, const QString& suffix)
{
    if (const auto query = findTag(sheet, "Select", suffix))
        return TableTag{.cell = query->cell, .query = query->argument};
    const auto name = findTag(sheet, "Name", suffix);
    if (!name)
        return {};
    return TableTag{
        name->cell, {}, name->argument, takeArgument(sheet, "Pole", suffix), takeArgument(sheet, "Sort", suffix)};
}

DataTable selectRows(const DataTable& table, const TableTag& tag, const QString& condition)
{
    // A blank condition lets all rows pass.
    const auto filter = condition.trimmed().isEmpty() ? std::nullopt : std::optional(Expression(condition));
    std::vector<const DataRow*> rows;
    for (const DataRow& row : table.rows) {
        if (!filter || filter->isTrue(table.namesIn(row)))
            rows.push_back(&row);
    }
    const Selection selection = selectionOf(table, tag.fields);
    sortRows(rows, table, selection, tag.order);

    DataTable result = DataTable::withFields(selection.names);
    for (const DataRow* row : rows) {
        // Without a field list the names are those of the whole table in its own order, so
        // complete rows fit them.
        if (tag.fields.isEmpty()) {
            result.rows.push_back(*row); // shared, not copied
            continue;
        }
        DataRow& values = result.rows.emplace_back();
        values.reserve(selection.getters.size());
        for (const Getter& getter : selection.getters)
            values += getter(*row);
    }
    return result;
}

} // namespace kelmgz::output
