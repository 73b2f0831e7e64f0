// A link to a cell of another table: which saved rows it means, and the value that they give.
#pragma once

#include "base/schemes/column_descriptor.h"
#include "workbench/calculation/link_sources.h"

namespace kelmgz::workbench {

/// Serves the links of one column.
class TableLinkReader {
public:
    TableLinkReader(LinkSources& sources, const TableContext& context, VersionRule rule, Value::Type type);

    /// `service` is that of the linking row in an expanded table, else empty. Nothing when there is no source.
    std::optional<Value> valueOf(const CellLink& link, const QString& service);

private:
    struct Source {
        QList<VersionKey> versions;
        bool isOneRow = false; ///< the value of one row of one service, where other links add rows up
    };
    Source sourceOf(const QString& table, const QString& service) const;

    LinkSources& m_sources;
    const TableContext& m_context;
    VersionRule m_rule;
    Value::Type m_type;
    QHash<std::pair<QString, QString>, Source> m_known;
};

} // namespace kelmgz::workbench
