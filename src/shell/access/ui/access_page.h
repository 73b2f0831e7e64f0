// What the pages of the access form share: a grid over one table, its sorting, and an edit mode.
#pragma once

#include "base/session.h"
#include "classes/ui/formgrid.h"
#include "platform/desktop/ui/controls.h"

class QBoxLayout;

namespace kelmgz::shell {

/// Shown as it is only to a workplace with the full-rights prefix.
GridColumn accessCodeColumn(const Session& session);

class AccessPage : public QWidget {
public:
    formgrid& grid() const { return *m_grid; }
    /// Reads the table anew. A missing one leaves the page empty.
    virtual void fill();

protected:
    AccessPage(Session& session, const QString& gridName, QString path, GridColumns columns);

    /// Sorts by the current column, or restores the record order when it is sorted by that already.
    void sortByCurrentColumn();

    Session& m_session;
    std::optional<Table> m_table;

private:
    QString m_path;
    GridColumns m_columns;
    formgrid* m_grid;
};

/// A page with a row of buttons, whose lists work only in its edit mode.
class EditablePage : public AccessPage {
public:
    void fill() override;

protected:
    /// `cellChosen` belongs to the form: whether the user has been in a cell of either such page.
    EditablePage(Session& session, const QString& gridName, QString path, GridColumns columns, bool& cellChosen,
                 bool mayEdit);

    bool isEditing() const { return !grid().isReadOnly(); }
    virtual void setEditing(bool editing);

    bool& m_cellChosen;
    QBoxLayout* m_buttons;

private:
    void toggleEditing();

    QToolButton* m_editButton;
};

} // namespace kelmgz::shell
