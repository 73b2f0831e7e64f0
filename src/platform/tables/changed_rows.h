// The rows that one handle's transaction has written and not yet committed, by record number. Internal to the table
// engine.
//
// A transaction may write more rows than a workstation's memory holds: a package merged into a table that colleagues
// keep open changes it in place, row by row. Beyond a budget the rows wait in a scratch file of this workstation, so
// that the memory of a change does not grow with it. The scratch file is no part of the base: the undo journal, not
// this file, is what makes the commit whole.
#pragma once

#include "platform/tables/row.h"

#include <QTemporaryFile>

#include <map>
#include <memory>
#include <variant>

namespace kelmgz {

class ChangedRows {
public:
    /// Of a table in memory, which has nowhere else to keep its rows, nothing is ever set aside.
    explicit ChangedRows(bool mayUseScratchFile = false)
        : m_mayUseScratchFile(mayUseScratchFile)
    {
    }

    bool empty() const { return m_rows.empty(); }
    std::size_t size() const { return m_rows.size(); }
    bool contains(RecordNumber number) const { return m_rows.contains(number); }
    /// The highest record number; 0 when there is none.
    RecordNumber last() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }
    /// A copy of the row, with its number.
    std::optional<Row> find(RecordNumber number) const;

    /// The row's layout and number must be the table's and its place.
    void put(RecordNumber number, Row row);
    void erase(RecordNumber number);
    void clear();

    /// In ascending order.
    std::vector<RecordNumber> numbers() const;
    /// Visits the rows in the order of their numbers; the row is lent for the call.
    void visit(const std::function<void(const Row&)>& visitor) const;

private:
    using Slot = std::variant<Row, qint64>; ///< the row, or where the scratch file holds it
    Row readBack(RecordNumber number, qint64 offset) const;
    qint64 setAside(const Row& row);

    bool m_mayUseScratchFile;
    std::map<RecordNumber, Slot> m_rows;
    qint64 m_bytesInMemory = 0;
    std::optional<Layout> m_layout; ///< of the rows set aside
    std::unique_ptr<QTemporaryFile> m_scratch;
};

} // namespace kelmgz
