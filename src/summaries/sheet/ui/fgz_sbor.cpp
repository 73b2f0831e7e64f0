#include "summaries/sheet/ui/fgz_sbor.h"

#include "classes/ui/date_box.h"
#include "classes/ui/grid_panes.h"
#include "classes/ui/table_view.h"
#include "platform/files/variable_file.h"
#include "summaries/sheet/information_sheet.h"
#include "summaries/sheet/sheet_print.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>

namespace kelmgz::summaries {
namespace {

using Group = ButtonRow::Group;

const QString gridPrefix = "fgz_sbor_grid1_";

} // namespace

void fgz_sbor::open(Session& session, Workspace& workspace, DocumentReader readDocument)
{
    for (QWidget* window : workspace.windows()) {
        if (window->objectName() == "fgz_sbor") {
            window->parentWidget()->raise();
            window->setFocus();
            return;
        }
    }
    auto* window = new fgz_sbor(session, workspace, std::move(readDocument));
    workspace.open(window, Workspace::Size::Maximised);
    window->m_sheet->setFocus();
    window->m_buttons->refresh();
}

fgz_sbor::fgz_sbor(Session& session, Workspace& workspace, DocumentReader readDocument)
    : m_session(session)
    , m_workspace(workspace)
    , m_readDocument(std::move(readDocument))
    , m_hold(session.blokirovka, Activity::SummaryForm)
    , m_descriptions(openDescriptions(session))
    , m_egrl(session.open("egrl"))
    , m_buttons(new ButtonRow(
          session.desktop, [this] { return m_sheet->commitEntry() && m_descriptionGrid->commitEntry(); }, this))
    , m_sheet(makeGrid("grid1"))
    , m_previewGrid(makeGrid("preview"))
    , m_descriptionGrid(makeGrid("descriptions"))
    , m_currentGrid(m_sheet)
{
    setObjectName("fgz_sbor");
    setWindowTitle("Сведения для размещения на официальном сайте \"Электронный бюджет\".");
    layOut();
    addViewControls();
    addRowControls();
    addPrintControls();
    addImportControls();
    addNumberControls();
    buildSheetGrid();
    m_descriptionGrid->setSource(m_descriptions,
                                 {{.field = "im", .caption = "Наименование раздела", .characters = 16},
                                  {.field = "im1", .caption = "Наименование показателя", .characters = 22},
                                  {"iskl", "Исключить"},
                                  {"kl", "Ключевое поле (ИНН)"},
                                  {"kol", "Кол. от."}});
    for (formgrid* grid : {m_sheet, m_descriptionGrid})
        grid->setReadOnly(!session.rights().write);
    // The settings form may restore this base or choose another one, and needs the table free for that.
    connect(&session.blokirovka, &LockLevel::changed, this, [this] {
        if (m_session.blokirovka.isOpen(Activity::SettingsForm))
            close();
    });
}

fgz_sbor::~fgz_sbor()
{
    for (formgrid* grid : {m_sheet, m_previewGrid, m_descriptionGrid}) {
        grid->disconnect(this);
        grid->clear(); // before the tables go
    }
}

formgrid* fgz_sbor::makeGrid(const QString& name)
{
    auto* grid = new formgrid(m_session, this);
    grid->setObjectName(name);
    connect(grid, &formgrid::focused, this, [this, grid] {
        if (grid != m_descriptionGrid)
            m_currentGrid = grid;
        m_buttons->refresh();
    });
    return grid;
}

void fgz_sbor::layOut()
{
    auto* stacked = new QSplitter(Qt::Vertical);
    stacked->addWidget(m_sheet);
    stacked->addWidget(m_previewGrid);
    auto* sides = new QSplitter(Qt::Horizontal);
    sides->addWidget(stacked);
    sides->addWidget(m_descriptionGrid);
    m_previewGrid->hide();
    m_descriptionGrid->hide();

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_buttons);
    column->addWidget(sides, 1);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, " Cведения для единого государственного реестра юридических лиц -ЕГРЮЛ");
    tabs->setTabEnabled(tabs->addTab(new QWidget, {}), false);
    (new QVBoxLayout(this))->addWidget(tabs);
}

void fgz_sbor::addViewControls()
{
    const int year = m_session.workplace.grgod;
    m_date = new DateBox(m_session);
    m_date->setObjectName("rdv");
    m_date->setToolTip(QString("Дата ввода.\nПрКнМыши -1.01.%1").arg(year));
    m_date->setDate(m_session.defaultWorkingDate());
    connect(m_date, &DateBox::entered, this, [this, year](QDate, DateBox::Source source) {
        if (source == DateBox::Source::RightClick)
            m_date->setDate({year, 1, 1});
    });
    m_buttons->addControl(Group::Date, m_date);

    auto* frozen = new QSpinBox;
    frozen->setObjectName("Sp");
    frozen->setToolTip("Закрепить колонки на экране");
    // The spinner comes and goes as the window is resized, in a place that it keeps so that nothing after it moves.
    auto* place = new QWidget;
    auto* placeLayout = new QHBoxLayout(place);
    placeLayout->setContentsMargins({});
    placeLayout->addWidget(frozen);
    QSizePolicy keepsItsPlace = frozen->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    frozen->setSizePolicy(keepsItsPlace);
    m_buttons->addControl(Group::Date, place);
    connect(frozen, &QSpinBox::valueChanged, this, [this](int count) { m_currentGrid->panes().setFrozen(count); });
    m_buttons->onRefresh([this, frozen] {
        const GridPanes& panes = m_currentGrid->panes();
        const int count = static_cast<int>(panes.shownColumns().size());
        const QSignalBlocker quiet(frozen);
        frozen->setRange(0, std::clamp(count - 2, 0, 9));
        frozen->setValue(panes.frozen());
        frozen->setVisible(count > 5 && panes.widthOfColumns() >= panes.width());
    });
    m_buttons->addButton(Group::Date, {"Op", "one-record", "Поворот колонок", [] { return false; }}, [] {});

    addLayoutButton(*m_buttons, m_session, layoutFile(), [this](Variables& variables) {
        describeGrid(*m_sheet, variables, gridPrefix, columnWidths(*m_sheet));
    });
    addGridButtons(
        *m_buttons, m_session, m_workspace, [this] { return m_currentGrid; }, "Сведения из ЕГРЮЛ",
        SecondPress::SameButtonRestores);
    // The dialog's own handler runs first, so the column is marked once its filter is in force.
    connect(m_buttons->findChild<QAction*>("Bcfilterbutton1"), &QAction::triggered, this,
            [this] { markFilteredColumns(Marking::AddCurrent); });
    m_buttons->onRefresh([this] { markFilteredColumns(Marking::KeepOnly); });
}

void fgz_sbor::markFilteredColumns(Marking marking)
{
    GridModel& model = m_currentGrid->model();
    const bool filtered = static_cast<bool>(model.filter());
    for (int column = 0; column < model.columns().size(); ++column) {
        const bool marked = model.columns()[column].headerIcon == "filter";
        const bool wanted =
            filtered && (marked || (marking == Marking::AddCurrent && column == m_currentGrid->current().column));
        if (marked != wanted)
            model.changeColumn(column,
                               [wanted](GridColumn& shown) { shown.headerIcon = wanted ? "filter" : QString(); });
    }
}

void fgz_sbor::addRowControls()
{
    QAction* remove = m_buttons->addButton(
        Group::Scheme, {"Bcdelebutton1", "delete", "Удалить запись", [this] { return m_session.rights().write; }},
        [this] { toggleRow(); });
    m_buttons->onRightClick(remove, [this] { emptySheet(); });
    workbench::addDeletedRowsSwitch(
        *m_buttons, Group::Scheme, {}, [this] { return m_deleted == Deleted::Shown; },
        [this](bool on) { showDeleted(on); });
}

void fgz_sbor::addPrintControls()
{
    m_buttons->addButton(Group::Output, {"Bcprintbutton1", "print", "Печатать "}, [this] {
        print(m_templates->currentText() == stackedTemplate
                  ? stackedPrintTable(*m_egrl, m_descriptions, m_deleted)
                  : plainPrintTable(*m_egrl, m_sheet->model().filteredView()));
    });
    m_buttons->addButton(Group::Output, {.name = "blanc", .toolTip = "Выдать бланк для заполнения", .caption = "Бланк"},
                         [this] { print(blankPrintTable(*m_egrl)); });
    m_templates = new QComboBox;
    m_templates->setObjectName("Combo1");
    m_templates->setToolTip("Список шаблонов");
    m_templates->addItems({stackedTemplate, plainTemplate});
    m_buttons->addControl(Group::Output, m_templates);
}

void fgz_sbor::addImportControls()
{
    const auto isImporting = [this] { return m_preview.has_value(); };
    const auto canWrite = [this] { return m_session.rights().write; };
    const auto canImport = [this, canWrite] { return canWrite() && m_readDocument; };
    m_buttons->addSwitch(Group::Checks, {"Bc_W_E", "import", "Импоровать документы Word, Excel", canImport},
                         isImporting, [this](bool on) { on ? importDocument() : dropPreview(); });
    m_buttons->addButton(Group::Checks,
                         {"Bcsavebutton1", "save", "Включить в реестр все записи",
                          [=, this] { return canWrite() && (isImporting() || showsDescriptions()); }},
                         [this] { includeOrPublish(); });
    m_buttons->addSwitch(
        Group::Checks, {"Ch1", {}, "Включить в реестр 1 запись", isImporting, "1"}, [this] { return m_oneRow; },
        [this](bool on) { m_oneRow = on; });
    m_buttons->addSwitch(
        Group::Checks, {"Chd", {}, "Учитывать дату", isImporting, "Д"}, [this] { return m_byDate; },
        [this](bool on) { m_byDate = on; });
}

void fgz_sbor::addNumberControls()
{
    m_inn = new QLineEdit;
    m_inn->setObjectName("INN");
    m_inn->setToolTip("Для добавления введите ИНН\nНажмите кнопку справа");
    m_inn->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,12}"), m_inn));
    m_inn->setMaximumWidth(m_inn->fontMetrics().horizontalAdvance(QString(15, '0')));
    connect(m_inn, &QLineEdit::textChanged, this,
            [this] { m_buttons->run([this] { m_sheet->model().setView(sheetView()); }); });
    onRightClick(m_session.desktop, m_inn, [this] {
        editRawTable(m_session, m_workspace, *m_egrl, "EGRL");
        m_sheet->model().reload();
    });
    m_buttons->addControl(Group::Settings, new QLabel(" ИНН "));
    m_buttons->addControl(Group::Settings, m_inn);
    const auto canAdd = [this] { return m_session.rights().write && isTaxpayerNumber(m_session, m_inn->text()); };
    m_buttons->addButton(Group::Settings, {"Bcappebutton1", "add", "Добавить запись для ИНН из текста слева", canAdd},
                         [this] { addTypedNumber(); });
    m_buttons->addSwitch(
        Group::Settings, {.name = "bcvib", .toolTip = "Описание ЕГРЮЛ", .caption = "Описание ЕГРЮЛ"},
        [this] { return showsDescriptions(); }, [this](bool on) { showDescriptions(on); });
}

void fgz_sbor::closeEvent(QCloseEvent* event)
{
    event->setAccepted(m_sheet->commitEntry() && m_descriptionGrid->commitEntry());
}

QString fgz_sbor::layoutFile() const
{
    return m_session.folders.dfoxus + "fgz_sbor.mem";
}

View fgz_sbor::sheetView() const
{
    return {[start = m_inn->text()](const Row& row) { return row.text("c_2").trimmed().startsWith(start); },
            {{"c_2"}, {"dv"}},
            m_deleted};
}

void fgz_sbor::buildSheetGrid()
{
    GridColumns columns;
    m_descriptions.scan([&](const Row& description) {
        const QString field = description.text("fil").trimmed();
        if (!description.logical("iskl") && m_egrl->layout().has(field))
            columns << GridColumn{
                .field = field, .caption = description.text("im1").trimmed(), .characters = field == "i_1" ? 4 : 22};
    });
    m_sheet->setSource(*m_egrl, columns, sheetView());
    applyGridLayout(*m_sheet, Variables::load(layoutFile()), gridPrefix);
}

bool fgz_sbor::showsDescriptions() const
{
    return !m_descriptionGrid->isHidden();
}

void fgz_sbor::showDescriptions(bool shown)
{
    m_descriptionGrid->setVisible(shown);
    if (shown)
        divide(*qobject_cast<QSplitter*>(m_descriptionGrid->parentWidget()), 0, 50);
    else
        buildSheetGrid();
}

void fgz_sbor::showDeleted(bool shown)
{
    m_deleted = shown ? Deleted::Shown : Deleted::Hidden;
    m_sheet->model().setView(sheetView());
}

void fgz_sbor::toggleRow()
{
    const auto row = m_sheet->currentRow();
    if (!row)
        return;
    m_egrl->modify(row->recordNumber(), [&](Row& stored) { stored.setDeleted(!row->isDeleted()); });
    m_sheet->model().reload();
    if (!row->isDeleted())
        m_session.desktop.notice("Удалена запись для ИНН " + row->text("c_2").trimmed());
}

void fgz_sbor::emptySheet()
{
    if (!m_session.desktop.confirm("Выполнить удаление всех записей из ЕГРЮЛ?", "?"))
        return;
    m_sheet->clear();
    m_egrl.reset();
    try {
        m_session.open("egrl", Access::Exclusive).zap();
    } catch (const Error& error) {
        m_session.desktop.stop("Записи не удалены.\n" + error.message());
        const bool reopened = guarded(m_session.desktop, [this] {
            m_egrl = m_session.open("egrl");
            buildSheetGrid();
        });
        if (!reopened)
            close();
        return;
    }
    m_session.desktop.notice("Удалены все записи из ЕГРЮЛ");
    close();
}

void fgz_sbor::addTypedNumber()
{
    Desktop& desktop = m_session.desktop;
    const QString inn = m_inn->text();
    const auto found = findEntity(*m_egrl, inn);
    if (!found) {
        addEntity(*m_egrl, inn, m_deleted);
        desktop.notice("Добавлена запись для ИНН " + inn);
    } else {
        if (found->isDeleted())
            showDeleted(true);
        m_sheet->moveToRecord(found->recordNumber());
        if (!found->isDeleted())
            desktop.inform("Запись есть в реестре.", "ИНН " + inn);
        else if (desktop.confirm("Запись удалена. Восстановить?", "ИНН " + inn))
            m_egrl->recall(found->recordNumber());
    }
    m_sheet->model().reload();
    m_sheet->setFocus();
}

void fgz_sbor::importDocument()
{
    m_currentGrid = m_sheet;
    const auto document = m_readDocument(*m_egrl);
    if (!document)
        return;
    Table preview = makePreview(*document, *m_egrl, m_date->date());
    if (preview.recordCount() == 0) {
        m_session.desktop.notice("Во второй колонке документа нет ИНН.");
        return;
    }
    m_preview = std::move(preview);
    GridColumns columns;
    for (const int index : m_sheet->panes().shownColumns()) {
        GridColumn column = m_sheet->model().columns()[index];
        column.width = m_sheet->panes().columnWidth(index);
        if (m_preview->layout().has(column.field))
            columns << column;
    }
    m_previewGrid->setSource(*m_preview, columns);
    m_previewGrid->model().setRowStyle([](const Row& row, CellStyle& style) {
        if (row.text("klient") == "*")
            style.background = QColor(255, 166, 166);
    });
    m_previewGrid->show();
    divide(*qobject_cast<QSplitter*>(m_previewGrid->parentWidget()), 0, 50);
}

void fgz_sbor::dropPreview()
{
    m_previewGrid->hide();
    m_previewGrid->clear();
    m_preview.reset();
    m_currentGrid = m_sheet;
}

void fgz_sbor::includeOrPublish()
{
    if (showsDescriptions()) {
        publishDescriptions(m_session, m_descriptions);
        m_session.desktop.notice("Сохранены установки для параметров");
        return;
    }
    const auto current = m_previewGrid->currentRow();
    if (m_oneRow && !current)
        return;
    const std::vector<Row> rows =
        m_oneRow ? std::vector{*current} : m_preview->rows(m_previewGrid->model().filteredView());
    m_session.desktop.notice(include(*m_egrl, rows, {m_date->date(), m_byDate, m_deleted, m_session.stamp()}));
    if (!m_oneRow)
        dropPreview();
    m_sheet->model().reload();
    m_sheet->setFocus();
}

void fgz_sbor::print(const Table& q11)
{
    printSheet(m_session, m_templates->currentText(), q11, m_date->date());
}

} // namespace kelmgz::summaries
