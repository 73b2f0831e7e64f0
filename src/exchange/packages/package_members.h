// The names inside an exchange package, which both the writing and the reading side use.
#pragma once

#include <QString>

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

} // namespace kelmgz::exchange
