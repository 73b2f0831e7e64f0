/*
 * Edits one description: its name and form code, the boundaries of the report and the mapping of
 * columns to targets. The mapping is worked on in a table in memory, m_qcompare, which the grid
 * shows and changes. Nothing reaches the stored tables until apply gathers the boxes and the
 * mapping and hands them to saveDescription. An ident of 0 opens a new description with the
 * default mapping; a larger one loads what is stored.
 */
#include "exchange/import/ui/x_setv.h"

#include "classes/ui/formgrid.h"
#include "platform/desktop/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelmgz::exchange {
namespace {

// One record for each line of the mapping. "ident" holds the line's order here, not the number of
// the description, and four characters of "f_name" are enough for "N" and an order up to 999.
Layout workingLayout()
{
    return {Field::numeric("ident", 10),    Field::numeric("set_id", 4),  Field::numeric("f_num", 3),
            Field::character("f_cap", 254), Field::numeric("col_num", 3), Field::character("txt_num", 2),
            Field::character("colbas", 10), Field::character("f_name", 4)};
}

} // namespace

x_setv::x_setv(Session& session, DescriptionTables& tables, int ident, const QString& type, const QString& formCode)
    : m_session(session)
    , m_tables(tables)
    , m_qcompare(Table::inMemory(workingLayout(), {}, "qcompare"))
{
    setObjectName("x_setv");
    setWindowTitle("Параметры файла с исходными данными");
    // An ident that is not found leaves an empty description instead of failing.
    if (ident > 0)
        m_description = findDescription(tables.xl_setv, ident).value_or(Description{});
    // The type and form code passed in serve a new description; an existing one keeps its own.
    m_description.type = ident > 0 ? m_description.type : type;
    if (ident == 0)
        m_description.formCode = formCode;

    auto* layout = new QVBoxLayout(this);
    addFields(*layout, ident == 0);
    addMappingGrid(*layout);
    addButtons(*layout);

    // Comes after the grid and the buttons are made, because it reloads the one and switches the
    // others.
    fillMapping(ident == 0 ? defaultMapping() : mappingOf(tables.xl_compv, ident));
    resize(620, 560);
}

void x_setv::addFields(QVBoxLayout& layout, bool newDescription)
{
    auto* fields = new QGridLayout;
    layout.addLayout(fields);
    fields->addWidget(new QLabel("Вид отчета", this), 0, 0);
    m_name = new QLineEdit(m_description.name.trimmed(), this);
    m_name->setObjectName("vid");
    m_name->setToolTip("Название формы");
    fields->addWidget(m_name, 0, 1, 1, 3);
    fields->addWidget(new QLabel("Код формы", this), 1, 0);
    m_code = new QLineEdit(m_description.formCode, this);
    m_code->setObjectName("Text1");
    m_code->setToolTip("Код формы");
    m_code->setMaxLength(10);
    // The form code can be typed only for a new description; for an existing one apply reads the
    // same text back.
    m_code->setEnabled(newDescription);
    fields->addWidget(m_code, 1, 1);
    fields->addWidget(new QLabel("№  строки", this), 2, 1);
    fields->addWidget(new QLabel("№ столбца ключ. слова", this), 2, 2);
    fields->addWidget(new QLabel("Ключевое слово ", this), 2, 3);
    m_begin = addBoundary(*fields, 3, "Начало отчета", "beg", m_description.begin);
    m_end = addBoundary(*fields, 4, "Конец отчета", "end", m_description.end);
}

void x_setv::addMappingGrid(QVBoxLayout& layout)
{
    m_grid = new formgrid(m_session, this);
    m_grid->setObjectName("Grid1");
    layout.addWidget(m_grid, 1);
    GridColumn letters{.field = "txt_num", .caption = "Буквенный № столбца", .characters = 6};
    letters.store = [this](Row& row, const Value& value) {
        const QString text = value.text().trimmed();
        const std::optional<int> column = columnOfTypedLetters(text);
        // Text that names no column clears the letters but leaves the column number as it was.
        if (!column) {
            row.set("txt_num", "");
            return;
        }
        if (const int holders = linesWithLetters(m_qcompare, row.recordNumber(), text); holders > 0) {
            m_session.desktop.stop("Номер колонки может быть использован один раз."
                                       + QString::number(holders).rightJustified(10),
                                   "Прерывание.");
            // Leaves before either field is set, so a letter already held by another line changes
            // nothing in this one.
            throw Cancelled();
        }
        // Letters and number are set together so that they name the same column.
        row.set("txt_num", text).set("col_num", *column);
    };
    m_grid->setSource(m_qcompare,
                      {{.field = "f_cap", .caption = "Название", .characters = 12, .editing = Editing::Never},
                       {.field = "col_num", .caption = "№ столбца", .characters = 8},
                       letters});
    m_grid->setReadOnly(false);
}

void x_setv::addButtons(QVBoxLayout& layout)
{
    auto* buttons = new QHBoxLayout;
    layout.addLayout(buttons);
    Desktop& desktop = m_session.desktop;
    m_create =
        toolButton(desktop, this, "Command3", "add", "Создать параметры ", [this] { fillMapping(defaultMapping()); });
    // Empties just the working table; the stored mapping stays until apply.
    m_clear = toolButton(desktop, this, "Command4", "delete", "Удалить параметры", [this] {
        m_qcompare.zap();
        m_grid->model().reload();
        refreshButtons();
    });
    buttons->addWidget(m_create);
    buttons->addWidget(m_clear);
    auto* all = new QCheckBox("Все", this);
    all->setObjectName("Optiongroup1");
    all->setToolTip("Вывести все или выбранные строки");
    all->setChecked(true);
    connect(all, &QCheckBox::toggled, this, [this](bool on) {
        // The filter touches the view alone: mapping() reads the table itself, so lines hidden
        // here are saved too.
        m_grid->model().setFilter(on ? RowFilter()
                                     : RowFilter([](const Row& row) { return row.integer("col_num") != 0; }));
    });
    buttons->addWidget(all);
    buttons->addStretch();
    buttons->addWidget(button(desktop, this, "Command1", "save", "Применить", [this] { apply(); }));
    buttons->addWidget(button(desktop, this, "Command2", "undo", "Отменить", [this] { close(); }));
}

// A boundary is given either by a row number or by a column with a key word, and 0 means that the
// box is unused. The handlers keep the two ways apart while the user types.
x_setv::BoundaryBoxes x_setv::addBoundary(QGridLayout& layout, int line, const QString& caption, const QString& prefix,
                                          const Boundary& boundary)
{
    layout.addWidget(new QLabel(caption, this), line, 0);
    BoundaryBoxes boxes{new QSpinBox(this), new QSpinBox(this), new QLineEdit(boundary.key, this)};
    boxes.row->setObjectName(prefix + "_s");
    boxes.column->setObjectName(prefix + "_c");
    boxes.key->setObjectName(prefix + "_k");
    boxes.key->setMaxLength(250);
    for (QSpinBox* box : {boxes.row, boxes.column})
        box->setRange(0, 999'999);
    boxes.row->setValue(boundary.row);
    boxes.column->setValue(boundary.column);
    layout.addWidget(boxes.row, line, 1);
    layout.addWidget(boxes.column, line, 2);
    layout.addWidget(boxes.key, line, 3);
    // The boxes are captured by value, as pointers, because the handlers outlive this call. With
    // both numbers at 0 the row and column are open and the key is closed; a row of 5 closes the
    // other two; a column of 3 closes the row and opens the key.
    const auto follow = [boxes] {
        const bool byRow = boxes.row->value() != 0;
        const bool byKey = boxes.column->value() != 0;
        boxes.column->setEnabled(!byRow);
        boxes.key->setEnabled(!byRow && byKey);
        boxes.row->setEnabled(!byKey);
    };
    connect(boxes.row, &QSpinBox::valueChanged, this, [boxes, follow](int value) {
        if (value != 0) {
            // Setting 0 where 0 already stands sends no signal, so the two handlers cannot call
            // each other without end.
            boxes.column->setValue(0);
            boxes.key->clear();
        }
        follow();
    });
    connect(boxes.column, &QSpinBox::valueChanged, this, [boxes, follow](int value) {
        if (value != 0)
            boxes.row->setValue(0);
        else
            boxes.key->clear();
        follow();
    });
    // The stored values were set before the handlers were connected, so the first state of the
    // boxes has to be worked out here.
    follow();
    return boxes;
}

void x_setv::fillMapping(const std::vector<MappingRow>& mapping)
{
    // The old lines go first, so a second filling replaces them instead of adding to them.
    m_qcompare.zap();
    Transaction transaction(m_qcompare);
    for (const MappingRow& mapped : mapping) {
        Row row = m_qcompare.blankRow();
        // The line's own values are set after the common fields: order 7 gives "ident" 7 and
        // "f_name" "N7".
        setMappingFields(row, m_description.ident, mapped)
            .set("ident", mapped.order)
            .setCut("f_name", "N" + QString::number(mapped.order));
        m_qcompare.append(row);
    }
    transaction.commit();
    m_grid->model().reload();
    refreshButtons();
}

std::vector<MappingRow> x_setv::mapping() const
{
    std::vector<MappingRow> rows;
    m_qcompare.scan([&](const Row& row) {
        // The values are matched by position, so their order must follow the members of
        // MappingRow.
        rows.push_back({row.integer("f_num"), row.text("f_cap").trimmed(), row.integer("col_num"),
                        row.text("txt_num").trimmed(), row.text("colbas").trimmed()});
    });
    return rows;
}

void x_setv::refreshButtons()
{
    // Creating is offered only for an empty mapping and clearing only for a filled one, so the
    // defaults cannot overwrite lines the user has set.
    const bool empty = m_qcompare.select().empty();
    m_create->setEnabled(empty);
    m_clear->setEnabled(!empty);
}

void x_setv::apply()
{
    m_session.requireWriteRight();
    // A cell still being edited has to reach m_qcompare before mapping() reads it. If the entry is
    // not accepted, the window stays open and nothing is saved.
    if (!m_grid->commitEntry())
        return;
    m_description.name = m_name->text();
    m_description.formCode = m_code->text().trimmed();
    m_description.begin = {m_begin.row->value(), m_begin.column->value(), m_begin.key->text().trimmed()};
    m_description.end = {m_end.row->value(), m_end.column->value(), m_end.key->text().trimmed()};
    // If saving throws, close is not reached and the window keeps what the user entered.
    saveDescription(m_tables, m_description, mapping());
    close();
}

} // namespace kelmgz::exchange
