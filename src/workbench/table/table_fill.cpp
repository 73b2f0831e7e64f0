/*
 * Produces the first rows of a table and the values carried over from an earlier version.
 * `firstRows` prefers rows built from linked tables, falls back on the table's own template, and
 * leaves it to the caller to put the result into the table. `CarryOver` settles its column pairs
 * and reads its source rows on construction; `applyTo` then writes into whatever rows it is given.
 * Both may stop to ask the user, for a confirmation or for a date.
 */
#include "workbench/table/table_fill.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"
#include "workbench/calculation/expansion.h"

namespace kelmgz::workbench {
namespace {

QList<ValueColumn> linkedColumns(const WorkingTable& table)
{
    QList<ValueColumn> columns = valueColumns(table.scheme(), table.layout());
    columns.removeIf(
        [](const ValueColumn& column) { return column.described.formula.kind() != ColumnFormula::Kind::Link; });
    return columns;
}

// Called for a table that already has rows. Without linked columns there is nothing to replace,
// hence the Error; a refusal ends as Cancelled.
void confirmReplacement(Desktop& desktop, const QList<ValueColumn>& linked)
{
    if (linked.isEmpty())
        throw Error("Создание возможно только после удаления существующей таблицы.");
    QStringList numbers;
    for (const ValueColumn& column : linked)
        numbers << QString::number(column.described.number);
    if (!desktop.confirm("Заменить колонки " + numbers.join(',') + " на данные исходных таблиц."))
        throw Cancelled();
}

/// One row per row number; of several values for a cell the largest counts.
void collect(std::map<int, Row>& merged, const Layout& layout, const ValueColumn& column,
             const std::vector<Row>& source)
{
    for (const Row& row : source) {
        // The rows of one source share a layout, so a first row without the column rules out the
        // whole source.
        if (!row.has(column.field.name))
            return;
        // Rows of a source without `i_1` all fold into row 0.
        const int number = row.has("i_1") ? row.integer("i_1") : 0;
        const auto [target, isNew] = merged.try_emplace(number, layout);
        if (layout.has("i_1"))
            target->second.set("i_1", number);
        const Value value = row.value(column.field.name);
        // The row may have been created by another column, so the cell can still be blank although
        // the row is not new. Otherwise the larger value stays: 5 then 8 gives 8, and 8 then 5
        // keeps 8.
        if (isNew || target->second.value(column.value).isEmpty() || value > target->second.value(column.value))
            target->second.set(column.value, column.isNumber() ? value : value.text().left(column.field.width));
    }
}

std::vector<Row> linkedRows(const Session& session, const StoredData& stored, const WorkingTable& table)
{
    std::map<int, Row> merged;
    for (const ValueColumn& column : linkedColumns(table)) {
        VersionKey source = table.version();
        source.kod_ku = column.described.formula.linkedTable();
        if (!column.isEditable() || !tableCodeProblem(source.kod_ku).isEmpty())
            continue;
        // An empty table is built from the linked table's template, one with rows from that
        // table's saved rows of the same institution, service and date. The template file must
        // exist in both cases, or the column adds nothing.
        if (const QString path = templateIn(session.folders.puth, source.kod_ku); fileExists(path))
            collect(merged, table.layout(), column,
                    table.isEmpty() ? Table::open(path, Access::ReadOnly).rows() : stored.rowsOf(source));
    }
    // Without the row codes of its own template, the next recalculation would drop these rows with all typed into them.
    for (const Row& pattern : table.templateRows().value_or(std::vector<Row>())) {
        if (const auto row = merged.find(rowNumberOf(pattern)); row != merged.end() && pattern.has("scst"))
            row->second.set("scst", pattern.value("scst"));
    }
    std::vector<Row> rows;
    rows.reserve(merged.size());
    // The map yields the rows in ascending row number, whatever order the columns were read in.
    for (auto& [number, row] : merged)
        rows.push_back(std::move(row));
    return rows;
}

QDate latestStoredDate(const OutlineTree& tree, const VersionKey& version)
{
    // An invalid QDate sorts before the valid ones, so `std::max` works from the first match on,
    // and no match leaves the result invalid.
    QDate latest;
    for (const OutlineNode& node : tree) {
        if (node.stored && node.version.kod_gu == version.kod_gu && sameCode(node.version.kod_ku, version.kod_ku)
            && node.version.dv < version.dv)
            latest = std::max(latest, node.version.dv);
    }
    return latest;
}

std::vector<Row> rowsOfLastYear(const QString& path, VersionKey version, const DateChooser& chooseDate)
{
    const Table gu_tab = StoredData::openRows(path);
    QList<QDate> dates;
    for (const Row& key : gu_tab.distinctKeys(4, {version.kod_org, version.kod_gu})) {
        if (sameCode(key.text("kod_ku"), version.kod_ku))
            dates << key.date("dv");
    }
    if (dates.isEmpty())
        return {};
    std::ranges::sort(dates, {}, formatDate);
    // The user is asked only when there are several dates; an invalid answer gives no rows.
    version.dv = dates.size() == 1 ? dates.first() : chooseDate(dates);
    return version.dv.isValid() ? rowsOfVersion(gu_tab, version) : std::vector<Row>();
}

} // namespace

std::vector<Row> firstRows(const Session& session, const StoredData& stored, WorkingTable& table)
{
    if (!table.isEmpty())
        confirmReplacement(session.desktop, linkedColumns(table));
    // When the links yield nothing, a table that has rows gets its live rows back. The template
    // below therefore serves empty tables only.
    if (std::vector<Row> rows = linkedRows(session, stored, table); !rows.empty() || !table.isEmpty())
        return rows.empty() ? table.liveRows() : rows;
    const auto patterns = table.templateRows();
    if (!patterns)
        throw Error("Таблица " + shownPath(table.templatePath()) + " не создана.", "Прерывание.");
    // Must come before the loop: the new rows take the table's layout, which has to be wide enough
    // for the template's texts by then.
    table.makeRoomFor(*patterns);
    std::vector<Row> rows;
    for (const Row& pattern : *patterns)
        rows.push_back(Row(table.layout()).copyFrom(pattern));
    return rows;
}

CarryOver::CarryOver(const Session& session, const StoredData& stored, const OutlineTree& tree,
                     const WorkingTable& table, const DateChooser& chooseDate)
{
    const QString lastYear = resolveFolder(session.settings.vvvbpgod);
    const bool carriesAll = table.scheme().flag("vkl_tabp") && folderExists(lastYear);
    for (const ValueColumn& column : valueColumns(table.scheme(), table.layout())) {
        // With `vkl_tabp` set and last year's folder present, a column reads its own number.
        // Otherwise `vkl_pdat` names the source: column 5 with `vkl_pdat` 7 takes the values of
        // column 7.
        const int from = carriesAll ? column.described.number : column.described.descriptor.vkl_pdat;
        const QString source = column.isNumber() ? numberField(from) : textField(from);
        if (column.isEditable() && column.described.number > 1 && table.layout().has(source))
            m_fields << std::pair(column.field.name, source);
    }
    // Without column pairs nothing is read and no date is asked for.
    if (m_fields.isEmpty())
        return;
    VersionKey earlier = table.version();
    earlier.dv = latestStoredDate(tree, earlier);
    // A stored version found in the tree wins over last year's base, even when `vkl_tabp` is set.
    if (earlier.dv.isValid())
        m_source = stored.rowsOf(earlier);
    else if (!lastYear.isEmpty() && fileExists(lastYear + "gu_tab.dbf"))
        m_source = rowsOfLastYear(lastYear + "gu_tab.dbf", earlier, chooseDate);
}

void CarryOver::applyTo(std::vector<Row>& rows) const
{
    Counterparts earlier(m_source);
    for (Row& row : rows) {
        const std::optional<Row> source = earlier.take(row);
        for (const auto& [target, from] : m_fields) {
            // A row without a counterpart keeps its values. With one, a blank earlier value is
            // written too and replaces what the target held.
            if (!source || !source->has(from))
                continue;
            const Value value = source->value(from);
            // Source and target columns may differ in width, so text is cut to fit.
            if (value.type() == Value::Type::Text)
                row.setCut(target, value.text());
            else
                row.set(target, value);
        }
    }
}

} // namespace kelmgz::workbench
