/*
 * Merges saved rows that agree in identity and service. `add` keeps running sums, a count and the
 * latest row per group; `rows` then applies the rule of each column and puts the result in order.
 */
#include "workbench/calculation/consolidation.h"

#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

Consolidator::Consolidator(const Scheme& scheme, const Layout& layout, const QString& identity)
    : m_layout(layout)
    , m_identity(layout.has(identity) ? identity : "scst")
    , m_columns(valueColumns(scheme, layout))
{
}

void Consolidator::add(const Row& saved)
{
    Group& group = m_groups[{saved.integer(m_identity), textOf(saved, "usltab")}];
    if (group.count++ == 0) {
        group.sums.resize(m_columns.size());
        // The group is already in the map here, so the first one gets place 1.
        group.place = static_cast<int>(m_groups.size());
    }
    group.last = saved;
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        // Looked up by name, since a saved row may have another layout. A missing column adds
        // nothing but still counts for the average: 10, missing and 20 give 30 / 3 = 10.
        const int field = saved.layout().find(m_columns[index].field.name);
        if (m_columns[index].isNumber() && field >= 0)
            group.sums[index] += saved.number(field);
    }
}

std::vector<Row> Consolidator::rows() const
{
    // The place keeps groups with the same row number apart; by number alone, `emplace` would drop
    // the second.
    std::map<std::pair<int, int>, Row> ordered;
    for (const auto& [identity, group] : m_groups) {
        Row row = Row(m_layout).copyFrom(group.last);
        for (qsizetype index = 0; index < m_columns.size(); ++index) {
            const ValueColumn& column = m_columns[index];
            const Consolidation rule = column.described.consolidation();
            if (column.isNumber() && rule != Consolidation::Last)
                row.set(column.value,
                        rule == Consolidation::Average ? group.sums[index] / group.count : group.sums[index]);
        }
        const int number = rowNumberOf(row);
        ordered.emplace(std::pair(number, group.place), std::move(row));
    }
    std::vector<Row> rows;
    rows.reserve(ordered.size());
    for (auto& [place, row] : ordered)
        rows.push_back(std::move(row));
    return rows;
}

QSet<int> Consolidator::lastValueColumns() const
{
    QSet<int> numbers;
    for (const ValueColumn& column : m_columns) {
        if (column.described.consolidation() == Consolidation::Last)
            numbers << column.described.number;
    }
    return numbers;
}

} // namespace kelmgz::workbench
