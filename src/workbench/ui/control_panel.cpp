/*
 * Sets the table of the workbench against reports read from a folder of external data. Opening the
 * panel picks the report kind from the current column and makes sure that a folder is known. The
 * user may then mark organisations in a list that shares its place with the grid. build() turns
 * kind, date, organisation numbers and the visible columns of the table into a request and shows
 * the result, whose rows the panel owns for as long as the grid displays them.
 */
#include "workbench/ui/control_panel.h"

#include "classes/ui/date_box.h"
#include "classes/ui/grid_panes.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

namespace kelmgz::workbench {

void ControlPanel::open(const Form& form)
{
    const QString field = form.area.tableGrid().currentField();
    const QString kind = field.startsWith("n_")
                             ? form.bench.table()->scheme().column(columnOfField(field)).descriptor.vfo.trimmed()
                             : QString();
    auto* panel = new ControlPanel(form);
    // indexOf() gives -1 for a kind that is not in the list, and also when the current field has
    // no kind; max() turns that into 0, the first entry.
    panel->m_kind->setCurrentIndex(std::max<int>(0, reportKinds.indexOf(kind)));
    form.area.showPanel(Panel::ControlStatement, panel, panel->m_grid);
    // A folder remembered from earlier may no longer be usable; the user is then asked for one at
    // once, and chooseFolder() fills the list itself.
    if (ReportingFolder::isUsable(panel->m_folder->text()))
        panel->listOrganisations();
    else
        panel->chooseFolder();
}

ControlPanel::ControlPanel(const Form& form)
    : m_form(form)
    , m_folder(new QLineEdit(shownPath(Variables::load(settingsFile()).text("cont_kvn_obzorvalue")), this))
    , m_pages(new QStackedWidget(this))
    , m_grid(new formgrid(form.session, this))
    , m_organisations(new QTreeWidget(this))
{
    setObjectName("Cont_kvn");
    m_grid->setObjectName("statement");
    m_organisations->setObjectName("organisations");
    m_organisations->setHeaderLabels({"ИНН", "Наименование"});
    m_organisations->setRootIsDecorated(false);
    m_organisations->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pages->addWidget(m_grid);
    m_pages->addWidget(m_organisations);
    m_folder->setObjectName("obzor");
    m_folder->setReadOnly(true);
    m_folder->setToolTip("Путь к внешним данным");
    m_folder->setPlaceholderText(m_folder->toolTip());

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_folder);
    bottom->addWidget(toolButton(form.session.desktop, this, "Bcpoisk", "folder", "Поиск внешних данных",
                                 [this] { chooseFolder(); }));
    auto* column = new QVBoxLayout(this);
    // makeTopRow() creates the date box, the list of kinds and the toggle, so it must run before
    // the toggle receives its text below.
    column->addLayout(makeTopRow());
    column->addWidget(m_pages, 1);
    column->addLayout(bottom);
    if (form.bench.hasInstitution()) {
        m_numbers << form.bench.selection().kod_org;
        m_numbersToggle->setText(m_numbers.first());
    }
}

ControlPanel::~ControlPanel()
{
    // As a child widget the grid would otherwise be deleted by the base class destructor, which
    // runs after the member m_statement is gone.
    delete m_grid; // before the table that it shows
}

QLayout* ControlPanel::makeTopRow()
{
    Desktop& desktop = m_form.session.desktop;
    m_date = new DateBox(m_form.session, this);
    m_date->setObjectName("dr");
    m_date->setToolTip("Дата расчета. ПрКнМыши -текущая дата.");
    m_date->setDate(m_form.bench.rdv());
    m_kind = new QComboBox(this);
    m_kind->setObjectName("bcspisok");
    m_kind->setToolTip("Список документов");
    // The entries keep the order of reportKinds; open() and build() rely on the same index in both
    // lists.
    for (const QString& kind : reportKinds)
        m_kind->addItem("Ф.0503737 (" + kind + ')');
    m_numbersToggle = button(desktop, this, "BCINN", {}, "ИНН", [this] { toggleOrganisations(); });
    m_numbersToggle->setCheckable(true);
    m_numbersToggle->setToolTip("С начала года");
    QToolButton* settings =
        toolButton(desktop, this, "kvn_Bcust", "layout", "Сохранить установки", [this] { saveSettings(); });
    onRightClick(desktop, settings, [this] { eraseSettings(); });

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QLabel("Дата расчета", this));
    row->addWidget(m_date);
    row->addWidget(m_kind);
    row->addWidget(m_numbersToggle);
    row->addWidget(toolButton(desktop, this, "kvn_Bcdo", "recalculate", "Выполнить расчет контрольной ведомости",
                              [this] { build(); }));
    row->addWidget(settings);
    row->addWidget(toolButton(desktop, this, "Bcexi", "exit", "Закрыть", [this] { m_form.area.closePanel(); }));
    return row;
}

QString ControlPanel::settingsFile() const
{
    return m_form.session.folders.dfoxus + "cont_kvn.mem";
}

void ControlPanel::saveSettings() const
{
    Variables variables;
    variables.set("cont_kvn_obzorvalue", m_folder->text());
    // The stored index counts from 1, so the first entry is saved as 1 and not 0.
    variables.set("cont_kvn_bcspisoklistindex", m_kind->currentIndex() + 1);
    variables.save(settingsFile());
}

void ControlPanel::eraseSettings() const
{
    // Only the file goes: the folder and the kind on the screen stay until the panel is closed.
    removeFile(settingsFile());
    m_form.session.desktop.notice("Удалены текущие установки из " + shownPath(settingsFile()));
}

void ControlPanel::chooseFolder()
{
    const QString start = folderExists(m_folder->text()) ? resolveFolder(m_folder->text()) : QString();
    m_folder->setText(shownPath(m_form.session.desktop.chooseFolder({"Поиск внешних данных", start})));
    listOrganisations();
}

void ControlPanel::listOrganisations()
{
    // The list is filled again after each choice of a folder, so the entries of the former folder
    // have to go first.
    m_organisations->clear();
    for (const auto& [inn, org] : ReportingFolder(m_folder->text()).organisations(m_form.bench.selection().kod_org))
        m_organisations->addTopLevelItem(new QTreeWidgetItem({inn, org}));
}

void ControlPanel::toggleOrganisations()
{
    // Pressed, the toggle shows the list; the marks are gathered only when it is released. They
    // must be read before clearSelection(), which makes the next round start with nothing marked.
    m_pages->setCurrentIndex(m_numbersToggle->isChecked() ? 1 : 0);
    if (m_numbersToggle->isChecked())
        return;
    m_numbers.clear();
    for (QTreeWidgetItemIterator item(m_organisations, QTreeWidgetItemIterator::Selected); *item; ++item)
        m_numbers << (*item)->text(0);
    m_organisations->clearSelection();
    // Exactly one number is shown as itself. With none or several the button carries the general
    // caption, and the tooltip joins the numbers, two of them as "first+second".
    m_numbersToggle->setText(m_numbers.size() == 1 ? m_numbers.first() : "Список ИНН");
    m_numbersToggle->setToolTip(m_numbers.size() == 1 ? QString() : m_numbers.join('+'));
}

void ControlPanel::build()
{
    // A click, unlike setChecked(), also runs toggleOrganisations(), so marks in a list that is
    // still open reach m_numbers before the request is made.
    if (m_numbersToggle->isChecked())
        m_numbersToggle->click();
    // Emptied first, so that neither an error nor an empty result leaves the former statement on
    // view, and so that the grid has let go of the rows that m_statement replaces below.
    m_grid->clear();
    if (!m_kind->currentText().contains("0503737"))
        throw Error("Не определены параметры");
    const formgrid& compared = m_form.area.tableGrid();
    StatementRequest request{m_numbers, reportKinds[m_kind->currentIndex()], m_date->date()};
    for (const int index : compared.panes().shownColumns())
        request.fields << compared.model().columns()[index].field;
    Statement statement = ReportingFolder(m_folder->text()).statement(*m_form.bench.table(), request);
    if (statement.columns.isEmpty())
        return;

    GridColumns columns;
    for (const auto& [field, caption] : statement.columns) {
        // Each column takes the width of its counterpart in the compared table, which keeps the
        // two easy to read against each other.
        const int width = compared.panes().columnWidth(compared.model().columnOf(field));
        columns << GridColumn{.field = field, .caption = caption, .width = width, .grouped = field.startsWith("n_")};
    }
    for (const auto& [field, caption] : reportedAmounts())
        columns << GridColumn{.field = field, .caption = caption, .characters = 14, .grouped = true};
    columns << GridColumn{"st", "КОСГУ"};
    if (m_form.session.developerViews())
        columns << GridColumn{.field = "strnum", .caption = "STR_NUM", .characters = 8};
    // The rows move into the member before the grid is given them: the local statement ends with
    // this function, while the grid goes on showing its source.
    m_statement = std::move(statement.rows);
    m_grid->setSource(*m_statement, columns);
    m_grid->model().setRowStyle([](const Row& row, CellStyle& style) {
        if (row.logical("calc_mark"))
            style.background = QColor(211, 211, 211);
    });
}

} // namespace kelmgz::workbench
