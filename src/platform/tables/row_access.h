// The engine's way into a Row: its record bytes, its number and its memos. Internal to the table engine.
#pragma once

#include "platform/tables/row.h"

namespace kelmgz {

class RowAccess {
public:
    /// Points the row at a record in somebody's buffer.
    static void lend(Row& row, const char* record, RecordNumber number, const MemoFile* memos)
    {
        row.m_bytes.setRawData(record, row.m_layout.recordSize());
        row.m_number = number;
        row.m_lent = true;
        row.m_memoFile = memos;
    }

    static const QByteArray& record(const Row& row) { return row.m_bytes; }
    /// The memos of a row that owns its bytes, by field index.
    static const QMap<int, QByteArray>& ownMemos(const Row& row)
    {
        Q_ASSERT(!row.m_lent);
        return row.m_memos;
    }
    /// Makes a row of its layout own these bytes and memos.
    static void own(Row& row, QByteArray record, QMap<int, QByteArray> memos, RecordNumber number)
    {
        row.m_bytes = std::move(record);
        row.m_memos = std::move(memos);
        row.m_number = number;
        row.m_lent = false;
        row.m_memoFile = nullptr;
    }
    static QByteArrayView raw(const Row& row, int index) { return row.raw(index); }
    static void setNumber(Row& row, RecordNumber number) { row.m_number = number; }
    /// Only for a layout that equals the present one.
    static void setLayout(Row& row, const Layout& layout) { row.m_layout = layout; }
};

} // namespace kelmgz
