// `grid_menu`: the menu of a right click in a cell of the table.
#include "output/amount_in_words.h"
#include "workbench/table/distribution.h"
#include "workbench/ui/form.h"

namespace kelmgz::workbench {
namespace {

// One menu serves the window for its whole life, so the copied value, the copied column and the
// weight column survive from one opening to the next and even a change of table. The form is kept
// by reference and has to outlive the menu.
class CellMenu : public QMenu {
public:
    explicit CellMenu(const Form& form)
        : QMenu(&form.window)
        , m_form(form)
        , m_grid(form.area.tableGrid())
    {
        setObjectName("grid_menu");
        add("копировать значение", [this] { copyValue(); });
        add("заменить значение", [this] { replace({m_grid.currentRecord()}, [this](const Row&) { return m_value; }); });
        add("заменить значением колонку",
            [this] { replace(m_grid.model().records(), [this](const Row&) { return m_value; }); });
        addSeparator();
        add("копировать колонку", [this] { m_column = m_grid.currentField(); });
        add("заменить колонку", [this] { replaceColumn(); });
        addSeparator();
        // The setting has the opposite sense to the prompt: false switches the automatic move on,
        // true switches it off.
        add("включить автопереход", [this] { m_form.session.rconfirm.set(false); });
        add("исключить автопереход", [this] { m_form.session.rconfirm.set(true); });
        addSeparator();
        add("выбрать колонку для расчета распределения", [this] { m_weight = numericField(); });
        add("распределить значение по колонке", [this] { distribute({}); });
        add("         для составляющих строк", [this] { distribute({.partsOnly = true}); });
        add("распределить по незаполненным в колонке", [this] { distribute({.emptyOnly = true}); });
        add("                 для составляющих строк", [this] { distribute({.partsOnly = true, .emptyOnly = true}); });
        addSeparator();
        add("записать сумму прописью", [this] { writeInWords(); });
    }

private:
    Table& table() const { return *m_grid.model().table(); }
    Value::Type currentType() const { return table().layout().field(m_grid.currentField()).valueType(); }

    void add(const QString& prompt, const Handler& command)
    {
        // The first character of a prompt is its hot key; the two indented prompts have none.
        const QString text = prompt.startsWith(' ') ? prompt : '&' + prompt;
        // Going through run() gives a menu command the same preparation and refresh as a button.
        // Object names follow the order of adding and skip separators, so the first command is
        // grid_menu1 and the last grid_menu13; a command put in between renames those after it.
        QAction* item = addAction(text, this, [this, command] { m_form.buttons.run(command); });
        item->setObjectName(QString("grid_menu%1").arg(++m_count));
    }

    /// The column of the copied value takes the next of three looks, so that each copy can be seen.
    void copyValue()
    {
        const QString field = m_grid.currentField();
        // The value is kept before the column is looked up, so a field without a column in the
        // grid is still copied, only without a colour.
        m_value = m_grid.currentRow()->value(field);
        const int column = m_grid.model().columnOf(field);
        if (column < 0)
            return;
        static const std::array<QColor, 3> looks{QColor(0, 0, 160), QColor(160, 0, 0), QColor(0, 112, 0)};
        // The remainder makes the looks go round: copies one to four take indexes 0, 1, 2 and 0.
        const QColor look = looks[m_copies++ % looks.size()];
        // The column's own look is kept underneath: the copy only recolours the text.
        m_grid.model().changeColumn(column, [look](GridColumn& changed) {
            changed.style = [own = changed.style, look](const Row& row, CellStyle& style) {
                if (own)
                    own(row, style);
                style.text = look;
            };
        });
    }

    void replace(const std::vector<RecordNumber>& records, const std::function<Value(const Row&)>& valueFor)
    {
        const QString field = m_grid.currentField();
        // The type is tested on the value meant for the current row, which stands for all the
        // records. On a mismatch nothing is written and no message appears.
        if (valueFor(*m_grid.currentRow()).type() != currentType())
            return;
        Transaction transaction(table());
        for (const RecordNumber number : records)
            table().modify(number, [&](Row& row) { row.set(field, valueFor(row)); });
        // Reached only when every record has been modified; an exception on the way skips both the
        // commit and the redrawing.
        transaction.commit();
        showChange();
    }

    void replaceColumn()
    {
        // The column may have been copied while another table was open, so its name is looked up
        // in the present layout before any row is read.
        if (!table().layout().has(m_column))
            throw Error("Не скопирована колонка этой таблицы.");
        replace(m_grid.model().records(), [this](const Row& row) { return row.value(m_column); });
    }

    QString numericField() const
    {
        if (currentType() != Value::Type::Number)
            throw Error("Не числовой тип данных.");
        return m_grid.currentField();
    }

    // The caller sets only the flags; the source record, target, weight and filter are filled in
    // here from the grid and the earlier choice of a weight column.
    void distribute(Distribution distribution)
    {
        distribution.source = m_grid.currentRecord();
        distribution.target = numericField();
        distribution.weight = m_weight;
        distribution.shown = m_grid.model().filter();
        // A numeric type alone is not enough for a target: column numbers up to 1 are refused, and
        // 2 is the first one accepted.
        if (columnOfField(distribution.target) <= 1)
            throw Error("Не числовой тип данных.");
        ras_rasp(table(), m_form.bench.table()->scheme(), distribution);
        showChange();
    }

    void writeInWords()
    {
        if (currentType() != Value::Type::Text)
            throw Error("Не символьный тип данных.");
        // The amount is the value copied earlier, not the content of the current cell, which must
        // be text to receive the words. A copied value that is not a number leaves the cell as it
        // is.
        if (m_value.type() == Value::Type::Number)
            replace({m_grid.currentRecord()}, [this](const Row&) { return output::propis(m_value.number()); });
    }

    void showChange()
    {
        m_form.bench.edit.tableChanged = true;
        m_grid.model().refresh();
    }

    const Form& m_form;
    formgrid& m_grid;
    int m_count = 0;
    int m_copies = 0;
    Value m_value;    ///< `pop_pole`
    QString m_column; ///< `pop_col`
    QString m_weight; ///< `pole_rasp`
};

} // namespace

void addCellMenu(const Form& form)
{
    auto* menu = new CellMenu(form);
    // The commands dereference the current row without a test, so the menu opens only on a record
    // and only in edit mode. With the menu as context object the connection ends when the menu is
    // destroyed.
    QObject::connect(&form.area.tableGrid(), &formgrid::cellRightClicked, menu, [&form, menu](const QPoint& place) {
        if (form.bench.isEditing() && form.area.tableGrid().currentRecord() != 0)
            menu->popup(place);
    });
}

} // namespace kelmgz::workbench
