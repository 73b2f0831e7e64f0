/*
 * Filters, sorts and sums a grid by its current column. Each action first needs a column and a
 * successful commitEntry(), then works on the grid's model. The filter dialog changes the live
 * model with each edit, and filttext() decides after hold() returns whether that filter stays or
 * the earlier one comes back. Sorting compares the wanted order with the one in force to tell a
 * new order from an undo. The sum covers the filtered rows and is shown in a window that a key or
 * click closes.
 */
#include "classes/ui/grid_tools.h"

#include "classes/grid/grid_queries.h"
#include "classes/ui/formgrid.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/ui/workspace.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelmgz {

namespace {

// Narrows the rows while the user types. The typed condition is added to the filter found on
// opening, and the dialog never restores that filter itself: it only leaves isKept(), earlier()
// and firstRecord() for filttext() to read. The grid must have a current column when it is built.
class FilterDialog : public QWidget {
public:
    explicit FilterDialog(formgrid& grid)
        : m_grid(grid)
        , m_column(*grid.currentColumn())
        , m_type(columnType(m_column, *grid.model().table()))
        , m_earlier(grid.model().filter())
    {
        setObjectName("filttext");
        setWindowTitle("Поиск по фильтру ");
        makeControls();
        m_value->installEventFilter(this);
        // Connected only after makeControls(), so that filling the sign box does not already apply
        // a filter.
        connect(m_value, &QLineEdit::textChanged, this, &FilterDialog::apply);
        connect(m_position, &QLineEdit::textChanged, this, &FilterDialog::apply);
        connect(m_sign, &QComboBox::currentIndexChanged, this, &FilterDialog::apply);
        m_value->setFocus();
    }

    bool isKept() const { return m_kept; }
    /// The record of the first row under the last filter applied; 0 when none was applied.
    RecordNumber firstRecord() const { return m_firstRecord; }
    /// The filter that was in force when the dialog opened, unless the user has removed it since.
    const RowFilter& earlier() const { return m_earlier; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter in any field keeps the filter. Escape closes with m_kept still false, which makes
        // filttext() put the earlier one back.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            keep();
        else if (event->key() == Qt::Key_Escape)
            close();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        // Forgetting the earlier filter here means that even Escape will not bring it back.
        // clear() may apply once through textChanged, but still with the earlier filter, and not
        // at all if the field was empty; hence the explicit apply().
        m_value->clear();
        m_earlier = {};
        apply();
        return true;
    }

private:
    // Builds the sign and position fields for every type, then hides the position for numbers and
    // the sign for the others. The hidden one still passes its default to columnFilter().
    void makeControls()
    {
        const auto name = [](QWidget* control, const char* objectName, const QString& tip) {
            control->setObjectName(objectName);
            control->setToolTip(tip);
        };
        auto* keepButton = new QPushButton("Установить фильтр");
        connect(keepButton, &QPushButton::clicked, this, &FilterDialog::keep);
        name(m_value, "Edit1", "Значение фильтра. ДвЩелМыши -отменить фильтр.");
        name(m_position, "Edit2", "№ позиции симв.инф. и даты. Знаки: > < = для чисел.");
        name(m_sign, "Combo1", "Знаки: = > < # для числа");
        name(keepButton, "Command1", "Выход с сохранением фильтра");
        m_value->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
        m_position->setValidator(new QIntValidator(0, 999, this));
        m_position->setPlaceholderText("№");
        m_position->setFixedWidth(fontMetrics().horizontalAdvance("00000"));
        m_sign->addItems({">", "<", "=", "#"});
        m_sign->setCurrentText("=");

        auto* caption = new QLabel(m_column.caption);
        caption->setTextFormat(Qt::PlainText);
        caption->setWordWrap(true);
        auto* line = new QHBoxLayout;
        for (QWidget* control : std::initializer_list<QWidget*>{m_sign, m_value, m_position, keepButton})
            line->addWidget(control);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(caption);
        layout->addLayout(line);
        (m_type == Value::Type::Number ? static_cast<QWidget*>(m_position) : m_sign)->hide();
    }

    void apply()
    {
        // A number too large to read is refused, and the rows stay as they were.
        RowFilter typed;
        if (!m_grid.attempt([&] {
                typed = columnFilter(m_column, m_type,
                                     {m_value->text(), m_position->text().toInt(), m_sign->currentText().at(0)});
            }))
            return;
        // Both conditions must hold. They are captured by value because the model keeps the filter
        // after the dialog is gone. With only one of them set, that one applies alone; with
        // neither, the filter is empty.
        if (typed && m_earlier)
            showRows([typed, earlier = m_earlier](const Row& row) { return typed(row) && earlier(row); });
        else
            showRows(typed ? typed : m_earlier);
    }

    void showRows(const RowFilter& filter)
    {
        m_grid.attempt([&] {
            m_grid.model().setFilter(filter);
            m_grid.moveTo({0, m_grid.current().column});
            // Remembered as a record number because row positions change once another filter is
            // set.
            m_firstRecord = m_grid.currentRecord();
        });
    }

    void keep()
    {
        // Keeping an empty value removes all filtering, the earlier filter included; blanks count
        // as empty.
        if (m_value->text().trimmed().isEmpty())
            showRows({});
        m_kept = true;
        close();
    }

    formgrid& m_grid;
    GridColumn m_column;
    Value::Type m_type;
    RowFilter m_earlier;
    bool m_kept = false;
    RecordNumber m_firstRecord = 0;
    QLineEdit* m_value = new QLineEdit;
    QLineEdit* m_position = new QLineEdit;
    QComboBox* m_sign = new QComboBox;
};

// Watches the whole application for mouse presses while it exists; Qt drops the event filter when
// the window is destroyed.
class SumWindow : public QLabel {
public:
    explicit SumWindow(const Decimal& sum)
        : QLabel("Сумма = " + sum.toString(2).rightJustified(16))
    {
        setObjectName("psum");
        setWindowTitle("Сумма по колонке для заданных фильтром условиям.");
        setMinimumSize(fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + 100, fontMetrics().height() * 4);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setAlignment(Qt::AlignCenter);
        setFocusPolicy(Qt::StrongFocus);
        qApp->installEventFilter(this);
    }

protected:
    void keyPressEvent(QKeyEvent*) override { close(); }

    /// A click anywhere closes the window, but for one on its frame, which moves it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt hands a press to the native QWindow object before the widget under the mouse; only
        // the widget's turn counts.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || watched == parent()
            || !isVisible())
            return false;
        close();
        // The click is used up, so whatever lies under the mouse does not react to it.
        return true;
    }
};

} // namespace

void filttext(Workspace& workspace, formgrid& grid)
{
    if (!grid.currentColumn() || !grid.commitEntry())
        return;
    FilterDialog dialog(grid);
    workspace.hold(dialog);
    // Closing without keeping undoes every filter tried in the dialog.
    if (!dialog.isKept())
        grid.model().setFilter(dialog.earlier());
    // Without an applied filter the grid goes to its first row. Otherwise it goes to the record
    // that stood first in the dialog, which after Escape may lie far down among the restored rows.
    if (dialog.firstRecord() == 0)
        grid.moveTo({0, grid.current().column});
    else
        grid.moveToRecord(dialog.firstRecord());
    grid.setFocus();
}

void toggleSort(formgrid& grid, SortOrder order, int textLength)
{
    if (!grid.chosenColumn() || !grid.commitEntry())
        return;
    GridModel& model = grid.model();
    const Field* field = grid.chosenColumn()->fieldIn(model.table()->layout());
    // Memo fields are not sorted. A column without a field in the table passes this test.
    if (field && field->type == FieldType::Memo)
        return;
    const GridSort sort{grid.current().column, order == SortOrder::Descending, textLength};
    // An equal sort already in force is dropped; anything else replaces it. Ascending on column 3
    // pressed twice restores the usual order, while descending after ascending only turns it
    // round.
    model.setSorting(model.sorting() == sort ? std::nullopt : std::optional(sort));
    grid.moveTo({0, sort.column});
}

void sortOrTell(Desktop& desktop, formgrid& grid, SortOrder order, SecondPress second)
{
    constexpr int formTextLength = 50;
    if (!grid.chosenColumn() || !grid.current().isValid()) {
        desktop.noticeAndWait("Не выбрана колонка.");
        return;
    }
    // Pressing the ordered column's own button is what undoes its order.
    const std::optional<GridSort>& sorted = grid.model().sorting();
    // Taking over the direction in force makes toggleSort() find an equal sort and undo it. With
    // column 2 descending, the ascending button becomes descending here and restores the order,
    // provided the text length matches too.
    if (second == SecondPress::EitherButtonRestores && sorted && sorted->column == grid.current().column)
        order = sorted->descending ? SortOrder::Descending : SortOrder::Ascending;
    toggleSort(grid, order, formTextLength);
}

void showSum(Workspace& workspace, formgrid& grid)
{
    if (!grid.currentColumn() || !grid.commitEntry())
        return;
    // No window opens when psum() gives no result.
    if (const auto sum = psum(*grid.model().table(), grid.model().filteredView(), *grid.currentColumn())) {
        SumWindow window(*sum);
        workspace.hold(window);
    }
}

} // namespace kelmgz
