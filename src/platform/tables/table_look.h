// What one look at a table tells without opening it: enough for whoever keeps what it read of a table that seldom
// changes to know that the table still is as it was read.
#pragma once

#include "platform/files/file.h"

namespace kelmgz {

struct TableLook {
    FileStamp stamp;          ///< of the table's file; all zero when there is none
    bool swapWaiting = false; ///< a swap of the table was cut short: its next opener puts another file in its place
    bool operator==(const TableLook&) const = default;

    /// Whether a later look that gives the same proves the table unchanged since this one: the table is there, no swap
    /// of it waits, and its time lies so far back that any write since would have given another.
    bool isSettled() const { return !swapWaiting && kelmgz::isSettled(stamp); }
};

/// Two calls, a stat and a look for the table's swap; `path` is a real one.
TableLook lookAtTable(const QString& path);

} // namespace kelmgz
