// `svod_tab`: folds the rows of several institutions or dates into one table, each column by its own rule.
#pragma once

#include "workbench/calculation/value_columns.h"

namespace kelmgz::workbench {

/// Takes the saved rows one by one, so that those of hundreds of institutions are never in memory together.
class Consolidator {
public:
    /// `layout` is that of the working table. Rows of one service are one row when they agree in `identity`.
    Consolidator(const Scheme& scheme, const Layout& layout, const QString& identity);

    void add(const Row& saved);
    /// In the order of their numbers.
    std::vector<Row> rows() const;
    /// The columns that show their last value, which the recalculation must not take from the template.
    QSet<int> lastValueColumns() const;

private:
    struct Group {
        Row last;
        std::vector<Decimal> sums;
        int count = 0;
        int place = 0;
    };

    Layout m_layout;
    QString m_identity;
    QList<ValueColumn> m_columns;
    std::map<std::pair<int, QString>, Group> m_groups;
};

} // namespace kelmgz::workbench
