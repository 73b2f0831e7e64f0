// The line under a grid in which the user looks for a text: Enter finds the next place, Shift+Enter the previous one.
#pragma once

#include "classes/grid/grid_queries.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kelmgz {

class Desktop;
class formgrid;

class FindBar : public QWidget {
public:
    FindBar(formgrid& grid, Desktop& desktop);

    void open();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search(Direction direction);
    void dismiss();

    formgrid& m_grid;
    Desktop& m_desktop;
    QLineEdit* m_text;
    QLabel* m_outcome;
};

} // namespace kelmgz
