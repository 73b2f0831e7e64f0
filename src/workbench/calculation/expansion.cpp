/*
 * Repeats pattern rows of a table once per service or work, and pairs rows with their counterparts
 * from another set. `expandPerService` finds the columns that mark patterns, copies the patterns
 * for the entries, removes the originals and sorts the result by row number. `Counterparts` hands
 * out rows by service condition and row number.
 */
#include "workbench/calculation/expansion.h"

namespace kelmgz::workbench {
namespace {

using Kind = CellLink::Kind;

bool namesService(const CellLink& link)
{
    return link.kind == Kind::Service || link.kind == Kind::Work;
}

/// The first column whose first such link stands for all services, and the first whose first link names one.
struct Rules {
    std::optional<int> allField;
    std::optional<int> codeField;
    QString code;

    bool repeats(const Row& row, Kind kind) const
    {
        const auto linkIn = [&](std::optional<int> field) {
            return field ? CellLink::parse(row.text(*field)) : CellLink();
        };
        const CellLink all = linkIn(allField);
        const CellLink named = linkIn(codeField);
        // A row that names the chosen code is a pattern for both kinds, whatever its own link is,
        // while "*" counts only for its own kind.
        return (all.kind == kind && all.code == "*") || (namesService(named) && named.code == code);
    }
};

Rules rulesOf(const std::vector<Row>& rows, const QList<ValueColumn>& columns)
{
    Rules rules;
    for (const ValueColumn& column : columns) {
        for (const Row& row : rows) {
            const CellLink link = CellLink::parse(row.text(column.link));
            if (!namesService(link))
                continue;
            if (link.code == "*" && !rules.allField) {
                rules.allField = column.link;
            } else if (link.code != "*" && !rules.codeField) {
                rules.codeField = column.link;
                rules.code = link.code;
            }
            // Only the first service or work link of a column decides, so a later "*" below a
            // named code has no effect.
            break;
        }
    }
    return rules;
}

Row copyFor(Row row, const QList<ValueColumn>& columns, const ExpansionEntry& entry)
{
    row.set("usltab", serviceCondition(entry.kod));
    for (const ValueColumn& column : columns) {
        const CellLink link = CellLink::parse(row.text(column.link));
        const bool isName = sameCode(link.field, "IM");
        // The name or code is now fixed text, so its link is emptied. Number columns keep theirs.
        if (!column.isNumber() && namesService(link) && (isName || sameCode(link.field, "KOD")))
            row.setCut(column.value, isName ? entry.im : entry.kod).set(column.link, "");
    }
    return row;
}

std::pair<QString, int> identityOf(const Row& row)
{
    return {textOf(row, "usltab"), rowNumberOf(row)};
}

} // namespace

void expandPerService(std::vector<Row>& rows, const QList<ValueColumn>& columns, const QList<ExpansionEntry>& entries)
{
    const Rules rules = rulesOf(rows, columns);
    std::vector<Row> copies;
    QSet<int> repeated;
    for (const Kind kind : {Kind::Work, Kind::Service}) {
        // These pointers lead into `rows`, which must stay unchanged until the copies are made. Of
        // several patterns with one number, the last is used.
        std::map<int, const Row*> patterns;
        for (const Row& row : rows) {
            if (rules.repeats(row, kind))
                patterns[rowNumberOf(row)] = &row;
        }
        for (const auto& [number, pattern] : patterns) {
            for (const ExpansionEntry& entry : entries) {
                if (entry.isWork != (kind == Kind::Work))
                    continue;
                copies.push_back(copyFor(*pattern, columns, entry));
                repeated << number;
            }
        }
    }
    // A pattern for which there was no entry has no copy and stays in the table.
    std::erase_if(rows, [&](const Row& row) { return repeated.contains(rowNumberOf(row)); });
    int lastCode = 0;
    for (const Row& row : rows)
        lastCode = std::max(lastCode, row.integer("scst"));
    // Numbering goes on from the greatest code left: after 3 and 7, two copies get 8 and 9.
    for (Row& copy : copies)
        rows.push_back(copy.set("scst", ++lastCode));
    sortByRowNumber(rows);
}

Counterparts::Counterparts(std::vector<Row> others)
{
    for (Row& row : others) {
        const auto identity = identityOf(row);
        m_others.emplace(identity, std::move(row));
    }
}

std::optional<Row> Counterparts::take(const Row& row)
{
    const auto identity = identityOf(row);
    const auto first = m_others.lower_bound(identity);
    // `lower_bound` may stop at a later identity, hence the comparison. `extract` removes the row,
    // so it is handed out only once.
    if (first == m_others.end() || first->first != identity)
        return {};
    return std::move(m_others.extract(first).mapped());
}

} // namespace kelmgz::workbench
