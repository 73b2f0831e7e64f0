// Adding, inserting, deleting and recalling the rows of a row template. The row numbers `i_1` stay in order, and the
// references between rows keep pointing at the rows that they meant.
#pragma once

#include "platform/tables/table.h"

#include <map>

namespace kelmgz {

enum class RowNumbering {
    Running,
    Fixed, ///< a table that is expanded per service: deleting and recalling renumber nothing
};

/// Each operation is one transaction.
class TemplateRows {
public:
    TemplateRows(Table& rowTemplate, QString tableCode, RowNumbering numbering);

    /// Both give `row` its number and a row code above `lastUsedCode` and every code of the template, and return its
    /// record.
    RecordNumber append(Row row, int lastUsedCode = 0);
    RecordNumber insertBefore(RecordNumber record, Row row, int lastUsedCode = 0);
    /// References to the row are cleared. While this object lives, recall() puts them back. Both return the record on
    /// which the user goes on: after a deletion the row that followed it (the first row when the follower is now row
    /// 0), after a recall the row itself.
    RecordNumber markDeleted(RecordNumber record);
    RecordNumber recall(RecordNumber record);

private:
    struct Reference {
        RecordNumber from;
        QString field;
        Value value;
        int number; ///< that it named
    };
    using Rows = std::vector<Row>;

    Rows allRows() const;
    Row numbered(Row row, const Rows& rows, int lastUsedCode) const;
    std::vector<Reference> cutReferencesTo(Rows& rows, int number) const;
    void restore(const Reference& reference, int number, Rows& rows) const;
    void store(const Rows& rows);

    Table& m_table;
    QString m_code;
    bool m_hasNumbers;
    RowNumbering m_numbering;
    std::map<RecordNumber, std::vector<Reference>> m_cut; ///< by the deleted row
};

} // namespace kelmgz
