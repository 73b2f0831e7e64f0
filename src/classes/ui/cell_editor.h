// The control that lies over a cell of a grid while the user enters its value.
#pragma once

#include "classes/grid/grid_model.h"

#include <QWidget>

class QKeyEvent;

namespace kelmgz {

class CellEditor : public QWidget {
    Q_OBJECT

public:
    /// Null for a cell that offers nothing to enter or to look at.
    static CellEditor* create(const GridModel& model, const Cell& cell);

    QWidget& input() const { return *m_input; }
    virtual void place(QWidget& viewport, const QRect& cell);
    virtual void start();
    /// Hands the control a key that went elsewhere.
    void take(const QKeyEvent& key);

    virtual bool isModified() const = 0;
    /// Throws Error when the entry is no value of the cell's type.
    virtual Value value() const = 0;
    /// Whether a key that would move to another cell is the control's own.
    virtual bool needs(const QKeyEvent& key) const = 0;
    /// Whether the key stores the entry and stays in the cell.
    virtual bool endsWith(const QKeyEvent&) const { return false; }

signals:
    /// A list has closed, with or without a choice.
    void chosen();
    /// Typing has reached the end of the field.
    void filled();

protected:
    explicit CellEditor(QWidget* input);
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_input;
};

} // namespace kelmgz
