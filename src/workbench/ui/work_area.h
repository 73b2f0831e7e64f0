// The right side of the workbench: the grids and boxes that show the open node, or a panel over them.
#pragma once

#include "classes/ui/formgrid.h"
#include "platform/desktop/ui/controls.h"
#include "workbench/ui/grid_columns.h"
#include "workbench/ui/node_views.h"

#include <QStackedWidget>

class QLabel;
class QSplitter;

namespace kelmgz {
class LongTextBox;
}

namespace kelmgz::workbench {

class WorkArea : public QStackedWidget {
    Q_OBJECT

public:
    WorkArea(Workbench& bench, QWidget* parent);

    formgrid& recordGrid() const { return *m_grid1; }
    formgrid& tableGrid() const { return *m_grid2; }
    ActList& actList() const { return *m_acts; }
    /// The grids on screen, from top to bottom.
    QList<formgrid*> grids() const;
    /// `mgrbrw`: the one of them that the user entered last; null when none is shown.
    formgrid* currentGrid() const;
    /// Whether the list of acts was entered after that.
    bool isOnActs() const { return m_acts->isVisibleTo(this) && (m_onActs || !currentGrid()); }

    /// Stores whatever is being typed. False when it was refused; the user has been told.
    bool commit();
    /// Follows edit mode.
    void refresh();
    void toggleWiringColumns();

    /// `grid3`: rows that explain the current cell, under the table until they are closed or the table goes.
    void showDetails(Table rows, GridColumns columns);
    void closeDetails();
    formgrid* detailGrid() const { return m_details ? m_grid3 : nullptr; }

    /// Covers the area with a panel, which it owns, until closePanel(). `grid`, if any, becomes the current grid.
    void showPanel(workbench::Panel kind, QWidget* panel, formgrid* grid = nullptr);
    void closePanel();

    /// The file of the work folder that keeps a grid's column layout, and the prefix of its variables.
    QString layoutFile(const formgrid& grid) const;
    void saveLayout(const formgrid& grid) const;

signals:
    /// A double click on a cell or an act, or a click on a button of the service record.
    void choiceRequested();
    /// Something that the buttons depend on has changed.
    void changed();

private:
    formgrid* makeGrid(const QString& name);
    void showRecord();
    void showTable();
    void showNode();
    void reloadRows();
    void highlightParts();
    void restoreLayout(formgrid& grid) const;
    void arrange();

    Workbench& m_bench;
    QSplitter* m_splitter;
    formgrid* m_grid1;
    formgrid* m_grid2;
    formgrid* m_grid3;
    NodeTextBox* m_text;
    ActList* m_acts;
    LongTextBox* m_longText;
    QLabel* m_hint;
    QPointer<QWidget> m_panel;
    QPointer<formgrid> m_panelGrid;
    formgrid* m_lastEntered = nullptr;
    bool m_onActs = false;
    TableLook m_look;
    std::optional<Table> m_details;
};

} // namespace kelmgz::workbench
