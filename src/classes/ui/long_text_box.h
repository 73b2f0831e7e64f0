// The box of a working form (`Edit2`) that shows a long text of its grids whole. A double click on the header of a
// character column wider than 50 shows it, the next one hides it; meanwhile it follows the current text cell.
#pragma once

#include "classes/grid/grid_model.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace kelmgz {

class Desktop;
class formgrid;

class LongTextBox : public QPlainTextEdit {
public:
    /// Starts hidden.
    explicit LongTextBox(Desktop& desktop, QWidget* parent = nullptr);

    /// One box can serve several grids.
    void serve(formgrid& grid);
    /// Stores what was typed, as leaving the box does. False when it was refused; the user has been told.
    bool commit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void toggle(formgrid& grid);
    void follow(formgrid& grid);
    void load();

    Desktop& m_desktop;
    QPointer<formgrid> m_grid;
    RecordNumber m_record = 0;
    int m_column = -1;
    bool m_committing = false;
};

} // namespace kelmgz
