// The one grid of the program. It shows a Table, in a file or in memory, and writes what the user enters straight
// into it. Enter and Tab move on, typing or F2 opens a cell, Esc drops the entry, Ctrl+F finds a text.
#pragma once

#include "classes/grid/grid_content.h"
#include "classes/grid/grid_model.h"
#include "classes/ui/grid_panes.h"

#include <QPointer>

namespace kelmgz {

class CellEditor;
class FindBar;
class Session;
class Variables;

class formgrid : public QWidget {
    Q_OBJECT

public:
    /// Starts empty and read-only.
    explicit formgrid(Session& session, QWidget* parent = nullptr);

    /// The table must stay where it is until the next setSource(), clear() or the end of the grid.
    void setSource(Table& table, GridColumns columns, View view = {});
    void clear();
    /// The rows: view, filter, sort, row style, row buffer. After changing the table by other means call
    /// model().reload() or model().refresh(); the current record stays current.
    GridModel& model() const { return *m_model; }
    /// The geometry: frozen columns, widths, heights, grid lines, the one-record layout.
    GridPanes& panes() const { return *m_panes; }
    GridContent content() const;

    bool isReadOnly() const { return m_model->isReadOnly(); }
    /// An open entry is dropped: call commitEntry() first.
    void setReadOnly(bool readOnly);
    /// Lets a click on the row's margin, or Ctrl+T, set and clear its deletion mark. Show such rows with
    /// Deleted::Shown.
    void setDeletable(bool deletable) { m_deletable = deletable; }
    /// Marks the current row deleted, or recalls it.
    void toggleDeleted();
    /// Appends the row, or a blank one, and makes it current.
    void appendRow(const std::optional<Row>& row = {});

    Cell current() const { return m_current; }
    /// 0 in an empty grid.
    RecordNumber currentRecord() const { return m_model->recordAt(m_current.position); }
    std::optional<Row> currentRow() const;
    /// Null in a grid without columns.
    const GridColumn* currentColumn() const;
    QString currentField() const;
    /// The current column once the user has been in the grid, by the mouse or the keyboard; null before. The cell
    /// that a new source puts current is no column that the user chose, so that a sort or a filter has none to act on.
    const GridColumn* chosenColumn() const { return m_columnChosen ? currentColumn() : nullptr; }

    /// Moves as the user does: an open entry is stored and `mayLeave` is asked. False when either refuses.
    bool moveTo(Cell target);
    bool moveToRecord(RecordNumber record);
    bool moveToField(const QString& field);
    enum class Step { First, Previous, Next, Last };
    /// Between rows; in the one-record layout between columns.
    bool step(Step step);
    /// Asked before the current cell is left for another one.
    std::function<bool(const Cell& from, const Cell& to)> mayLeave;

    bool isEntering() const { return !m_editor.isNull(); }
    /// Opens the current cell: an entry, a list or a long text. Flips a tick, presses a button.
    void openCell();
    /// The same, but ticks and buttons are left alone: what a double click does.
    void openEntry();
    /// Stores the open entry, if any. Call it before anything that reads the table. False when the value was refused:
    /// the user has been told, and the entry is still open.
    bool commitEntry();
    void dropEntry();
    /// Stores a value in the current cell, if that is writable, and tells the user of a failure.
    bool enter(const Value& value);

    /// Opens the line in which the user looks for a text.
    void find();

    /// Runs `action` for the key while the grid or its entry has the focus, whatever the menu has on that key.
    /// An empty action frees the key.
    void bindKey(QKeyCombination key, std::function<void()> action);

    /// The header's height as `prefix` + "headerheight"; the width and the place of column n, from 1, as `prefix` + n
    /// and `prefix` + "order" + n. What is missing stays as it is.
    void saveLayout(Variables& variables, const QString& prefix) const;
    void restoreLayout(const Variables& variables, const QString& prefix);

    /// `terr`: runs an operation on the grid's table and tells the user when it fails.
    bool attempt(const std::function<void()>& operation);

    QSize sizeHint() const override;

signals:
    /// The user changed a cell or a deletion mark (then `field` is empty), and the table or the row buffer holds it.
    void changed(RecordNumber record, const QString& field);
    /// Another cell is current, or the rows were selected anew.
    void currentChanged();
    void focused();
    /// These four concern the current cell. While nothing is connected to it, a double click opens the cell.
    void cellClicked();
    void cellDoubleClicked();
    /// Also for the menu key and Shift+F10.
    void cellRightClicked(const QPoint& globalPosition);
    void buttonClicked();
    /// The column has become the current one.
    void headerClicked(int column, Qt::MouseButton button);
    void headerDoubleClicked(int column);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The menu key and Shift+F10 act as a right click on the current cell, so that its menu needs no mouse.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void connectModel();
    void connectPanes();
    void bindStandardKeys();
    void setCurrent(const Cell& cell);
    bool mayLeaveFor(const Cell& target);
    void press(const Cell& cell, Qt::MouseButton button, bool onControl);
    void doubleClick(const Cell& cell);
    bool runBoundKey(const QKeyEvent& key);
    bool typeIntoCell(const QKeyEvent& key);
    bool filterEntryKey(const QKeyEvent& key);
    void openEditor();
    void clearCell();
    void cut();
    void copy();
    void paste();

    Session& m_session;
    GridModel* m_model;
    GridPanes* m_panes;
    FindBar* m_findBar = nullptr;
    QPointer<CellEditor> m_editor;
    QHash<int, std::function<void()>> m_keys;
    Cell m_current;
    RecordNumber m_recordBeforeReload = 0;
    bool m_deletable = false;
    bool m_committing = false;
    bool m_columnChosen = false;
};

} // namespace kelmgz
