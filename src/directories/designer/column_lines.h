// The rules of the designer's column page: the work table `qsxem` with one line for each column slot of a scheme.
//
// A line has the column's number at loading `nom` (0 for an inserted one) and its new number `nomn` (0 for a deleted
// one), the caption `im`, the words of the descriptor, and the formula as loaded and as renumbered (`formul_n`).
#pragma once

#include "base/schemes/scheme.h"
#include "platform/tables/table.h"

namespace kelmgz::directories {

class ColumnLines {
public:
    explicit ColumnLines(const Scheme& scheme);

    /// For the grid, which edits captions and words in it. Record n is line n.
    Table& table() { return m_table; }

    /// Sets a line's type with that type's usual length.
    static void setType(Row& line, const QString& tip);

    /// Column 1 holds the row number and stays where it is.
    bool canInsertBefore(RecordNumber line) const;
    bool canRemove(RecordNumber line) const;
    /// The new column is empty, or a copy of `pattern`. Throws Error when no slot is free.
    void insertBefore(RecordNumber line, const std::optional<Row>& pattern = {});
    void remove(RecordNumber line);

    /// Replaces the loaded formulas by those of the scheme.
    void takeFormulas(const Scheme& scheme);

    /// Writes all captions, descriptors and formulas, and the order of evaluation. Throws Error, before anything is
    /// written, for a column that is not fully described.
    void writeTo(Row& scheme) const;

private:
    /// Numbers the lines by their places and makes the references follow.
    void nformul(std::vector<Row> lines);

    Table m_table;
};

} // namespace kelmgz::directories
