// A change of several files that the writes of a transaction commit with, as one change: after any cut, both or
// neither.
#pragma once

#include <QStringList>

namespace kelmgz {

class JoinedChange {
public:
    /// Writes the change's record, naming the tables whose writes join it, and returns its path, which their journals
    /// name as their commit mark: they are undone while it stands.
    virtual const QString& begin(const QStringList& joinedTables) = 0;
    /// Does the change and decides it, and the joined writes with it.
    virtual void commit() = 0;

protected:
    ~JoinedChange() = default;
};

} // namespace kelmgz
