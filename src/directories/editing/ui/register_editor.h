// The edit cycle of the directory browser. Reading, the grid is read-only. Editing, one row lies in the grid's buffer
// and cannot be left until it is accepted or cancelled. Adding, a second view over the new rows is open.
#pragma once

#include "directories/editing/new_rows.h"
#include "directories/editing/register_edit.h"
#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

class RegisterEditor : public QObject {
public:
    RegisterEditor(const Browsing& browsing, TableView& view);

    /// Gives the view the buttons, keys and clicks of the cycle.
    void offer();
    bool isEditing() const { return m_edit.has_value(); }
    bool isEdited(const Row& row) const;

private:
    formgrid& grid() const { return m_view.grid(); }
    GridModel& model() const { return m_view.grid().model(); }
    void offerKeys();
    void showState();
    bool mayLeaveRow() const;
    bool mayClose(ViewExit exit);

    void start();
    void dropSortAndFilter();
    void startByAdding();
    bool accept();
    bool store();
    void cancel();
    void end();
    void add();
    void moveEditTo(RecordNumber record);
    void toggleDeleted();
    bool pick();
    void showPlaces(const QList<CodePlace>& places) const;

    Browsing m_browsing;
    TableView& m_view;
    Carry m_carry;
    std::optional<RegisterEdit> m_edit;
    std::optional<LockHold> m_hold;
};

} // namespace kelmgz::directories
