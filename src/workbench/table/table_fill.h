// The first rows of a working table, and the values that are carried into them from an earlier version.
#pragma once

#include "workbench/outline/outline_tree.h"
#include "workbench/table/working_table.h"

namespace kelmgz::workbench {

/// The rows of the tables that the scheme's editable columns are linked to, else those of its own row template.
/// Throws Error when that is missing. A table that has rows is filled only when the user agrees, else Cancelled.
std::vector<Row> firstRows(const Session& session, const StoredData& stored, WorkingTable& table);

/// Lets the user choose among the dates of last year's base, given in the order of their texts. The empty date
/// means that nothing is carried over.
using DateChooser = std::function<QDate(const QList<QDate>& dates)>;

/// The columns that take their first values from an earlier version, and that version's rows.
class CarryOver {
public:
    /// The earlier version is the latest stored one in the tree, else one of last year's base.
    CarryOver(const Session& session, const StoredData& stored, const OutlineTree& tree, const WorkingTable& table,
              const DateChooser& chooseDate);

    bool isEmpty() const { return m_source.empty(); }
    /// Rows are paired by their numbers, and in an expanded table by their services too.
    void applyTo(std::vector<Row>& rows) const;

private:
    QList<std::pair<QString, QString>> m_fields; ///< target and source
    std::vector<Row> m_source;
};

} // namespace kelmgz::workbench
