// One spell of edit mode in a register, from its start on a row to its acceptance or cancellation. The row under edit
// lives with the caller and reaches the table only through store().
#pragma once

#include "directories/editing/code_cascade.h"

namespace kelmgz::directories {

/// Throws Error when a code of the row could not name its folder or its row template, or stand in a code list.
void checkCodes(const Session& session, const Register& reg, const Row& row);

/// The test that a key is free: no other row holds it, be that row marked deleted or not.
bool fpkod(const Register& reg, const Row& row);

class RegisterEdit {
public:
    /// `record` is 0 in a register that has no row yet.
    RegisterEdit(const Session& session, Register& reg, RecordNumber record);

    /// The row under edit as the table has it.
    const std::optional<Row>& stored() const { return m_stored; }

    /// Stamps and writes the row. A changed code is carried through the base, and a scheme's template follows its code
    /// and scope: all of it or nothing. Returns false, or throws Error, when edit mode has to go on; `edited` is then
    /// what the user should see.
    bool store(Row& edited);

    /// Marks the row deleted or recalls it. A scheme is deleted only together with its row template.
    void toggleDeleted(Row& edited);

    /// Edit mode goes on at the last of the rows that an add has inserted or recalled.
    void continueOnAdded(const std::vector<RecordNumber>& inserted, const std::vector<RecordNumber>& recalled,
                         RecordNumber last);

    /// Marks the rows of the last add deleted and sets back the row on which edit mode started.
    void cancel();

    /// Shows a developer the places of a code before it is replaced.
    std::function<void(const QList<CodePlace>&)> showPlaces;

private:
    bool takeInOthersChanges(Row& edited);
    bool acceptsKey(Row& edited) const;
    bool needsCascade(const Row& edited) const;
    QList<FileMove> templateMove(const Row& edited) const;
    void nameTemplateAsCode(const Row& scheme) const;
    bool eraseTemplate(const Row& scheme) const;
    void noteStored(const Row& row);

    const Session& m_session;
    Register& m_register;
    std::optional<Row> m_stored;
    std::optional<Row> m_start;       ///< `cedit`: what cancelling goes back to
    std::optional<Row> m_startStored; ///< that same record as it was last read or written here
    std::vector<RecordNumber> m_added;
    bool m_isNewRow = false; ///< nothing refers to its code yet
};

} // namespace kelmgz::directories
