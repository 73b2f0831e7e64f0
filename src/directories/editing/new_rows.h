// The rows that are being added to a register: how they start, and how they are taken in.
#pragma once

#include "base/session.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

/// What a new row keeps of the row that was current.
struct Carry {
    bool everything = false; ///< the toolbar's switch `cop`
    QStringList pf12;        ///< else only these fields, and the ticks

    /// `pca`: puts a field on the list or takes it off.
    void toggle(const QString& field);
    Row from(const Row& row) const;
};

/// The buffer `qe` with which adding starts. On a part heading of the outline it offers to copy the whole part.
Table startNewRows(const Session& session, const Register& reg, const std::optional<Row>& current, const Carry& carry);

struct AddedRows {
    std::vector<RecordNumber> inserted;
    std::vector<RecordNumber> recalled;
    RecordNumber last = 0; ///< 0 when there are none
};

/// Takes the rows of the buffer into the register and out of the buffer, and notes them in `added`. A row whose key is
/// known recalls a deleted row; when its namesake is live it stays in the buffer. Returns whether the buffer is done
/// with. Throws Error, having taken nothing, for a code that cannot be used.
bool takeNewRows(const Session& session, Register& reg, Table& qe, AddedRows& added);

} // namespace kelmgz::directories
