// Tables that are expanded per service: the rows with a service or work link are repeated for each of them.
#pragma once

#include "workbench/calculation/link_sources.h"
#include "workbench/calculation/value_columns.h"

namespace kelmgz::workbench {

/// Replaces those rows by their copies, which carry the service's condition, code and name, and leaves the table in
/// the order of its row numbers.
void expandPerService(std::vector<Row>& rows, const QList<ValueColumn>& columns, const QList<ExpansionEntry>& entries);

/// Finds, for the rows of an expanded table, their counterparts among other rows: those of the same service and number.
/// Where the user has added rows of one number, the second pairs with the second.
class Counterparts {
public:
    explicit Counterparts(std::vector<Row> others);
    /// Each counterpart is given out once.
    std::optional<Row> take(const Row& row);

private:
    std::multimap<std::pair<QString, int>, Row> m_others;
};

} // namespace kelmgz::workbench
