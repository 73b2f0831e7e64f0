// The scheme scope rule: which of the schemes of a table code governs an institution, a group or a department.
#pragma once

#include "base/schemes/scheme.h"
#include "base/session.h"

namespace kelmgz {

struct ResolvedScheme {
    /// In the order of the search.
    enum class Origin {
        Institution,
        Group,
        Department,
        WorkplaceDepartment,
        OnlyForeign, ///< the one row of the code belongs to somebody else; the workbench says so and uses it
        Foreign,     ///< the first of several such rows
        None,
    };

    Scheme scheme;
    Origin origin = Origin::None;

    /// Whether the scheme was made for the selection or for the workplace's department.
    bool isInScope() const { return origin <= Origin::WorkplaceDepartment; }
};

/// The live rows of `gspku` as they were when it was read. Table codes ignore letter case, as their files do.
class SchemeRegister {
public:
    /// With a table code, only that code's rows are kept.
    explicit SchemeRegister(const Table& gspku, const QString& onlyCode = {});

    /// In physical order.
    std::vector<Row> rowsOf(const QString& code) const { return m_rows.value(code.trimmed().toUpper()); }
    bool has(const QString& code) const { return m_rows.contains(code.trimmed().toUpper()); }

    /// `selection` may lack the institution, or the institution and the group.
    ResolvedScheme resolve(const QString& code, const SchemeScope& selection, const BaseSettings& settings) const;

private:
    QHash<QString, std::vector<Row>> m_rows;
};

/// Reads the register for one answer.
ResolvedScheme resolveScheme(const Session& session, const QString& code, const SchemeScope& selection);

} // namespace kelmgz
