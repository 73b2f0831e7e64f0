// The names inside an exchange package, which both the writing and the reading side use.
#pragma once

#include <QStringList>

namespace kelmgz::exchange {

/// The list of records: the ticked rows of the sender's data register.
inline const QString registerFile = "gsp12.dbf";

/// A table member is named after its source with "1" appended.
inline QString memberName(const QString& table)
{
    return table.toLower() + "1";
}

/// The table that a member goes into: its name without the final "1"; empty for a name that is no member.
inline QString targetOf(const QString& member)
{
    const QString name = member.toLower();
    return name.endsWith('1') && name.size() > 1 ? name.chopped(1) : QString();
}

/// The approved assignment workbooks, the only files of a department folder that a package carries and changes.
inline const QStringList approvedWorkbooks{"МЗ_*.xls", "МЗ_*.xlsx"};

/// How a package may change the table that a member names. A package is outside input: it changes only the shared
/// registers and catalogues and the planning data, never a table of the receiving workplace's own (its print settings,
/// its edit journal, its departments, its codes).
enum class MergeKind {
    None,     ///< not merged, whatever the member holds
    Register, ///< row by row by the register's key
    Data,     ///< service records and table rows, replaced by their keys
};

inline MergeKind mergeKindOf(const QString& target)
{
    const QString name = target.toLower();
    if (name == "gz_gu" || name == "gu_tab")
        return MergeKind::Data;
    if ((name.startsWith("gsp") && name != "gsp12") || name == "imft" || name == "imff")
        return MergeKind::Register;
    return MergeKind::None;
}

} // namespace kelmgz::exchange
