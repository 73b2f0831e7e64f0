// What a workstation keeps of a table that changes seldom, such as the container or the field catalogue, so that the
// windows that ask for it all day pay one look instead of an opening and a read each time.
#pragma once

#include "platform/files/paths.h"
#include "platform/tables/table.h"

#include <QHash>

#include <mutex>

namespace kelmgz {

/// `Content` is what has been read of one table so far, filled by its users as they read; it is emptied whenever a
/// look at the table differs from the one before, and it is not kept past a use when that look could miss a change
/// (a table written a moment ago, or a swap of it or a change of several files in its base that a cut left, which the
/// next opener settles). A colleague's change thus shows at the next use.
template <typename Content>
class KeptReading {
public:
    /// Runs `use` on what is kept of the table that `path` names, in any letter case, under a lock: `use` reads what
    /// is missing into it and takes what it needs.
    template <typename Use>
    auto with(const QString& path, Use use)
    {
        const std::lock_guard guard(m_mutex);
        Kept& kept = m_tables[path];
        if (kept.realPath.isEmpty())
            kept.realPath = resolvePath(path);
        const std::optional<FileStamp> look = tableStampOf(kept.realPath);
        if (!look || look != kept.look || !isSettled(*kept.look))
            kept.content = Content();
        kept.look = look;
        // A table that is not there may come under another spelling: its name is looked up again next time.
        if (look && look->identity == 0)
            kept.realPath.clear();
        return use(kept.content);
    }

private:
    struct Kept {
        QString realPath;
        std::optional<FileStamp> look; ///< nothing while what a cut left waits for the table's next opening
        Content content;
    };

    std::mutex m_mutex;
    QHash<QString, Kept> m_tables;
};

} // namespace kelmgz
