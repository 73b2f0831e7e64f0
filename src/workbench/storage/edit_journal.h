// `protzap`: the edit journal `protokol`, by which workstations keep each other from editing the same data.
//
// A workstation has a row for each visit to a service of an institution at a date. The row is marked while it edits,
// and lists the tables that it saved or deleted. Only today's open rows count. Tables without a service have no rows
// here.
#pragma once

#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

class EditJournal {
public:
    explicit EditJournal(const Session& session);

    void openVisit(const VersionKey& version);
    void closeVisit(const VersionKey& version);
    void closeAllVisits();

    /// Locks a table, or without a table code the service record and with it all its tables. Throws Error, naming the
    /// workstation that holds the lock, when it is refused.
    void takeLock(const VersionKey& version);
    /// Throws like takeLock when another workstation edits the service or any of its tables.
    void requireNotEdited(const VersionKey& version) const;

    enum class Event { Created, Corrected, Deleted };
    /// What an action did to a table or a service, for the lists of the visit.
    struct Entry {
        Event event;
        QString what;
    };
    /// Adds `what` to one of the three lists of the row that holds the lock. A list that `what` would overflow ends
    /// that row, and a further row of the visit carries the lock and the list on.
    void record(const VersionKey& version, const Entry& entry);
    /// Ends the lock; the entry of what the editing wrote, when there is one, is recorded first in the same write.
    void releaseLock(const VersionKey& version, const std::optional<Entry>& entry = {});

    /// While it lives, the journal opened for one entry stays open for the next ones, so that an action that makes
    /// several entries opens it once.
    class Hold {
    public:
        explicit Hold(EditJournal& journal);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        EditJournal& m_journal;
    };

private:
    /// The journal: the held one, else opened into `own` for the entry at hand.
    Table& opened(std::optional<Table>& own) const;
    std::vector<Row> rowsOfToday(const Table& protokol) const;
    std::vector<Row> openRowsOfToday(const Table& protokol, const RowFilter& filter) const;
    std::vector<Row> ownVisits(const Table& protokol, const VersionKey& version) const;
    bool isOwn(const Row& row) const;
    Row newVisit(const Table& protokol, const VersionKey& version) const;
    /// Whether the row is this workstation's open visit to the version.
    bool isOpenVisit(const Row& row, const VersionKey& version) const;
    void refuseIfLocked(const Table& protokol, const VersionKey& version, const RowFilter& conflicts) const;
    /// record() inside the caller's transaction, on today's rows as it has read them, which are kept up to date with
    /// what it writes.
    void add(Table& protokol, std::vector<Row>& today, const VersionKey& version, const Entry& entry) const;

    const Session& m_session;
    bool m_isHeld = false;
    mutable std::optional<Table> m_held;
};

} // namespace kelmgz::workbench
