/*
 * Shows the stored descriptions in a grid, reads the chosen document by the current one and keeps
 * the resulting rows in m_result until importDocument takes them. runImport is the spine: readRaw
 * fetches raw rows, they are cleaned, placed into columns, previewed if asked, and mapped. The
 * grid, the editor x_setv and the import share m_tables, so the grid is reloaded after each edit
 * or deletion. Failures leave runImport as Error, and a scope guard there decides whether the
 * dialog closes or stays for another try. Window settings live in a variable file, read by
 * applySettings once the widgets exist.
 */
#include "exchange/import/ui/for_impv.h"

#include "classes/ui/formgrid.h"
#include "classes/ui/table_view.h"
#include "exchange/import/import_rows.h"
#include "exchange/import/service_lists.h"
#include "exchange/import/ui/x_setv.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

namespace kelmgz::exchange {
namespace {

// Every name in the settings file begins with this, in saving and in loading alike.
const QString prefix = "s_for_impv_";
// The order is part of the stored settings: the combo index is saved as a number and read back
// into 0 to 2. The texts are also compared with the trimmed "tipf" of a description, and the empty
// one stands for no restriction.
const QStringList types{"", "Word", "Excel"};
// Rows read by a description with this form code pass through processStatements before they are
// mapped.
const QString statementForm = "ВЫПИСКА1";

// The point is part of the comparison, so "A.XLSX" fits "xlsx" but not "xls"; that is why the
// lists below name both.
bool endsWithOneOf(const QString& path, const QStringList& extensions)
{
    return std::ranges::any_of(
        extensions, [&](const QString& extension) { return path.endsWith("." + extension, Qt::CaseInsensitive); });
}

const QStringList wordExtensions{"rtf", "doc", "docx"};
const QStringList excelExtensions{"xls", "xlsx"};

/// The raw columns headed by what feeds them.
GridColumns rawColumns(const Table& raw, const std::vector<MappingRow>& mapping)
{
    GridColumns columns;
    for (const Field& field : raw.layout().fields()) {
        // A column that nothing feeds keeps its bare name as the caption.
        GridColumn column{.field = field.name, .caption = field.name, .characters = 20};
        for (const MappingRow& row : mapping) {
            // Mapping columns count from 1 like the raw fields: a row with column 3 heads "n3" as
            // "n3: " and its caption. Column 0 means that the target is not fed. When two rows
            // name one column, the first gives the caption.
            if (row.column > 0 && "n" + QString::number(row.column) == field.name && !row.target.isEmpty()) {
                column.caption = field.name + ": " + row.caption;
                break;
            }
        }
        columns << column;
    }
    return columns;
}

GridColumns resultColumns(const Table& result)
{
    GridColumns columns;
    for (const Field& field : result.layout().fields()) {
        QString caption = field.name.toUpper();
        for (const ImportTarget& target : importTargets()) {
            // A target whose caption begins with a digit is passed over, so its column keeps the
            // field name in capitals. The name is compared first, so front() is asked only of a
            // matching target, whose caption must not be empty.
            if (target.field.compare(field.name, Qt::CaseInsensitive) == 0 && !target.caption.front().isDigit())
                caption = target.caption;
        }
        columns << GridColumn{.field = field.name, .caption = caption, .characters = 20};
    }
    return columns;
}

// Nothing for the forms that are not lists. The answer decides whether the start row box exists,
// which reader takes the sheet and which function builds the result.
std::optional<ListKind> listKindOf(ImportForm form)
{
    if (form == ImportForm::BasicList)
        return ListKind::Basic;
    if (form == ImportForm::DepartmentalList)
        return ListKind::Departmental;
    return std::nullopt;
}

} // namespace

// By the order of the members the hold is made before the description tables are opened and
// released after they are gone. The settings come last, since they fill widgets that buildWindow
// creates.
for_impv::for_impv(Session& session, Workspace& workspace, ImportForm form, const Table* target)
    : m_session(session)
    , m_workspace(workspace)
    , m_form(form)
    , m_target(target)
    , m_hold(session.blokirovka, Activity::DocumentImport)
    , m_tables(DescriptionTables::open(session.folders.puth))
{
    setObjectName("for_impv");
    setWindowTitle("Импорт данных формата  Excel, Word.");
    buildWindow();
    applySettings();
}

for_impv::~for_impv()
{
    // The start row is kept however the dialog ends, even without an import. The box exists only
    // for the two list forms.
    if (m_startRow)
        guarded(m_session.desktop, [this] { storeStartRow(m_session.folders.puth, m_startRow->text()); });
    // The files are compacted only after a deletion. The grid first lets go of its source, then
    // empty tables in memory take the place of the open ones, so that this dialog no longer holds
    // the files when compactDescriptions works on them.
    if (m_deleted) {
        m_grid->clear();
        m_tables = {Table::inMemory(descriptionLayout()), Table::inMemory(mappingLayout())};
        compactDescriptions(m_session.folders.puth);
    }
}

QString for_impv::settingsPath() const
{
    return m_session.folders.dfoxus + "for_impv.mem";
}

void for_impv::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    // The grid comes first because the handlers of the later lines use it, and showDescriptions
    // comes after both lines because its handler needs m_edit.
    m_grid = new formgrid(m_session, this);
    m_grid->setObjectName("Grid1");
    layout->addWidget(m_grid, 1);
    addFileLine(*layout);
    addDescriptionLine(*layout);
    showDescriptions();
    resize(980, 420);
}

void for_impv::addFileLine(QVBoxLayout& layout)
{
    Desktop& desktop = m_session.desktop;
    auto* line = new QHBoxLayout;
    layout.addLayout(line);
    m_type = new QComboBox(this);
    m_type->setObjectName("Combo1");
    m_type->addItems(types);
    m_type->setToolTip("Тип формы. ДвЩелМыши -отменить выбор");
    line->addWidget(m_type);
    // Connected after addItems, which itself makes the first item current: showType would then run
    // before addDescriptionLine has created m_edit.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { showType(); });
    // A double click clears the choice: the first click opens the list, so the second lands in it.
    m_type->installEventFilter(this);
    // The open list is a widget of its own, so its viewport has to be watched besides the combo
    // box.
    m_type->view()->viewport()->installEventFilter(this);

    m_path = new QLineEdit(this);
    m_path->setObjectName("path_txt");
    m_path->setMinimumWidth(260);
    line->addWidget(m_path, 1);
    // For the other forms m_startRow stays null, and the destructor tests for that.
    if (listKindOf(m_form)) {
        m_startRow = new QLineEdit(storedStartRow(m_session.folders.puth), this);
        m_startRow->setObjectName("nom_p");
        m_startRow->setToolTip("№ строки начала импорта");
        m_startRow->setMaximumWidth(60);
        line->addWidget(m_startRow);
    }
    line->addWidget(button(desktop, this, "imp_fil", "folder", "Обзор", [this] { chooseFile(); }));
    line->addWidget(button(desktop, this, "Command2", "import", "Импорт", [this] { runImport(); }));
}

void for_impv::addDescriptionLine(QVBoxLayout& layout)
{
    Desktop& desktop = m_session.desktop;
    // The switches and the description buttons take a line of their own, so that nothing is cut at 1366 x 768.
    auto* line = new QHBoxLayout;
    layout.addLayout(line);
    line->addWidget(toolButton(desktop, this, "add_but", "add", "Добавить форму", [this] { addDescription(); }));
    m_edit = toolButton(desktop, this, "edit_but", "edit", "Корректировать форму. ДвЩелМыши по номеру.",
                        [this] { editDescription(); });
    line->addWidget(m_edit);
    line->addWidget(toolButton(desktop, this, "del_but", "delete", "Удалить форму", [this] { deleteDescription(); }));
    QToolButton* save =
        toolButton(desktop, this, "Bcust", "save", "Запись текущих установок", [this] { saveSettings(); });
    onRightClick(desktop, save, [this] { eraseSettings(); });
    line->addWidget(save);

    m_rawPreview = new QCheckBox("Просмотр исходных данных", this);
    m_rawPreview->setObjectName("Check1");
    m_resultPreview = new QCheckBox("Предварительный просмотр результата ", this);
    m_resultPreview->setObjectName("Check2");
    m_append = new QCheckBox("Добавить ", this);
    m_append->setObjectName("Check3");
    m_append->setToolTip("Добавить к данным файла");
    // Appending needs a target whose rows can be kept. WorkingTable refuses it by its meaning, and
    // Raw does not use a target at all.
    const bool canAppend = m_form != ImportForm::WorkingTable && m_form != ImportForm::Raw && m_target;
    m_append->setEnabled(canAppend);
    line->addStretch();
    for (QCheckBox* box : {m_rawPreview, m_resultPreview, m_append})
        line->addWidget(box);
}

/// The stored descriptions, which a double click on the number, name or code opens for editing.
void for_impv::showDescriptions()
{
    GridColumns columns{
        {.field = "ident", .caption = "№", .characters = 5, .editing = Editing::Never},
        {.field = "vid", .caption = "Наименование документа", .characters = 60},
        {.field = "tipf",
         .caption = "Тип документа",
         .kind = CellKind::List,
         .characters = 8,
         .items = fixedList({"Word", "Excel"})},
        {.field = "kodf", .caption = "Код формы", .characters = 10},
        {.field = "dproc",
         .caption = "Процедура",
         .kind = CellKind::List,
         .characters = 12,
         .items = fixedList({"", "Plat_rtf(1)"})},
    };
    // A table that waits for its upgrade lacks the later fields.
    columns.removeIf([&](const GridColumn& column) { return !m_tables.xl_setv.layout().has(column.field); });
    m_grid->setSource(m_tables.xl_setv, columns);
    m_grid->setReadOnly(!m_session.rights().write);
    m_grid->setDeletable(m_session.rights().write);
    // In the type and procedure columns a double click opens the cell's own entry instead of the
    // editor.
    connect(m_grid, &formgrid::cellDoubleClicked, this, [this] {
        const QString field = m_grid->currentField();
        if (field == "ident" || field == "vid" || field == "kodf")
            guarded(m_session.desktop, [this] { editDescription(); });
        else
            m_grid->openEntry();
    });
    connect(m_grid, &formgrid::currentChanged, this,
            [this] { m_edit->setEnabled(m_tables.xl_setv.recordCount() > 0); });
}

void for_impv::applySettings()
{
    // Without a settings file an empty set is read, so each value below falls back to its default.
    const Variables settings = fileExists(settingsPath()) ? Variables::load(settingsPath()) : Variables();
    // Excel, index 2, is the default. The clamp keeps a number outside the list from leaving the
    // box without a choice: 7 becomes 2 and -1 becomes 0.
    m_type->setCurrentIndex(std::clamp(settings.integer(prefix + "combo1", 2), 0, 2));
    m_path->setText(shownPath(settings.text(prefix + "path_txt")));
    m_resultPreview->setChecked(settings.logical(prefix + "check2"));
    if (settings.integer(prefix + "width") > 0)
        resize(settings.integer(prefix + "width"), settings.integer(prefix + "height", height()));
    // The presence of the name is tested, not its value, because 0 is a valid position. The move
    // waits for showEvent.
    if (settings.contains(prefix + "top"))
        m_position = QPoint(settings.integer(prefix + "left"), settings.integer(prefix + "top"));
    if (settings.integer(prefix + "headerheight") > 0)
        m_grid->panes().setHeaderHeight(settings.integer(prefix + "headerheight"));
    // Each column's place and width, under names of their own.
    GridPanes& panes = m_grid->panes();
    // order lists the columns by place, while the file keeps the place of each column, counted
    // from 1. indexOf turns one into the other, so a column without a stored place keeps its
    // present one.
    QList<int> order = panes.order();
    QList<int> widths;
    const int columns = static_cast<int>(m_grid->model().columns().size());
    for (int column = 0; column < columns; ++column)
        widths << settings.integer(prefix + "width" + QString::number(column + 1), panes.columnWidth(column));
    QList<int> places;
    for (int column = 0; column < columns; ++column)
        places << settings.integer(prefix + "order" + QString::number(column + 1), order.indexOf(column) + 1);
    // Column numbers sorted by their places: places 2, 1, 3 give the order 1, 0, 2. The sort is
    // stable, so columns with equal places keep their natural order.
    QList<int> sorted(columns);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::ranges::stable_sort(sorted, {}, [&](int column) { return places[column]; });
    panes.setColumns(sorted, widths);
    // Called outright, since setCurrentIndex sends no signal when the index does not change. The
    // filter has to stand before the grid moves to the stored description.
    showType();
    if (const int ident = settings.integer(prefix + "ident"); ident > 1) {
        if (const auto row = m_tables.xl_setv.first([ident](const Row& row) { return row.integer("ident") == ident; }))
            m_grid->moveToRecord(row->recordNumber());
    }
}

bool for_impv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_type || watched == m_type->view()->viewport())) {
        m_type->hidePopup();
        // The change to index 0 runs showType, which lifts the filter. The event ends here, so the
        // combo box does not handle the double click as well.
        m_type->setCurrentIndex(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void for_impv::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame that holds the window exists only now.
    if (m_position && parentWidget()) {
        parentWidget()->move(*m_position);
        // Used once: a later showing leaves the frame where the user has put it.
        m_position.reset();
    }
}

void for_impv::saveSettings()
{
    Variables settings;
    settings.set(prefix + "combo1", m_type->currentIndex());
    // Only the folder is kept, so the next dialog starts without a file name but looks in the same
    // place.
    settings.set(prefix + "path_txt", storedPath(folderOf(m_path->text())));
    // The preview of the raw data is not remembered: it is written as off, and applySettings does
    // not read it.
    settings.set(prefix + "check1", false);
    settings.set(prefix + "check2", m_resultPreview->isChecked());
    settings.set(prefix + "ident", chosenIdent());
    settings.set(prefix + "width", width());
    settings.set(prefix + "height", height());
    // The position belongs to the frame around this widget, while width and height are the
    // widget's own; loading applies them the same way.
    if (const QWidget* frame = parentWidget()) {
        settings.set(prefix + "top", frame->y());
        settings.set(prefix + "left", frame->x());
    }
    settings.set(prefix + "headerheight", m_grid->panes().headerHeight());
    const GridPanes& panes = m_grid->panes();
    for (int column = 0; column < static_cast<int>(m_grid->model().columns().size()); ++column) {
        // Names and places both count from 1, as applySettings expects: the first column is stored
        // under "width1" and "order1".
        settings.set(prefix + "width" + QString::number(column + 1), panes.columnWidth(column));
        settings.set(prefix + "order" + QString::number(column + 1), panes.order().indexOf(column) + 1);
    }
    settings.save(settingsPath());
    m_session.desktop.notice("Выполнено сохранение параметров для выбора по умолчанию");
}

void for_impv::eraseSettings()
{
    // The open dialog keeps its present look; the defaults show at the next opening.
    removeFile(settingsPath());
    m_session.desktop.notice(" Удалён файл " + shownPath(settingsPath()));
}

void for_impv::showType()
{
    const QString type = types.value(m_type->currentIndex());
    // The type is captured by value because the filter outlives this call. An empty type gives an
    // empty filter, which lets every description through.
    m_grid->model().setFilter(type.isEmpty() ? RowFilter() : RowFilter([type](const Row& row) {
        return row.text("tipf").trimmed() == type;
    }));
    // The count is that of the whole table, whatever the filter hides; editDescription itself
    // returns when no row is current.
    m_edit->setEnabled(m_tables.xl_setv.recordCount() > 0);
}

// Zero when no row is current, which runImport takes as no choice.
int for_impv::chosenIdent() const
{
    const auto row = m_grid->currentRow();
    return row ? row->integer("ident") : 0;
}

QString for_impv::typeFilter() const
{
    const QString type = types.value(m_type->currentIndex());
    // With no type chosen the masks of both kinds are joined: "*.xls *.xlsx *.rtf *.doc *.docx".
    const QStringList extensions = type == "Word"    ? wordExtensions
                                   : type == "Excel" ? excelExtensions
                                                     : excelExtensions + wordExtensions;
    QStringList masks;
    for (const QString& extension : extensions)
        masks << "*." + extension;
    return "Файлы казначейства (" + masks.join(' ') + ")";
}

bool for_impv::chooseFile()
{
    const QString folder = folderOf(resolvePath(m_path->text()));
    // A path that is empty or leads to a missing folder starts the file dialog in the dfoxus
    // folder instead.
    const QString start = !folder.isEmpty() && folderExists(folder) ? folder : m_session.folders.dfoxus;
    const QString chosen = m_session.desktop.chooseFile({"Файлы казначейства", start, typeFilter()});
    if (!chosen.isEmpty())
        m_path->setText(shownPath(chosen));
    return !chosen.isEmpty();
}

// The extension of the path, not the chosen type, decides which reader is used. closesDialog turns
// true once a spreadsheet has been opened; for a text document, or a file that did not open, it
// stays false and the user can try again.
std::optional<RawRows> for_impv::readRaw(const Description& description, bool& closesDialog)
{
    const QString type = types.value(m_type->currentIndex());
    QString path = m_path->text().trimmed();
    // The two are compared only when a type is chosen; an empty type accepts either kind.
    if ((type == "Word" && !endsWithOneOf(path, wordExtensions))
        || (type == "Excel" && !endsWithOneOf(path, excelExtensions))) {
        // The file that does not fit the type is not read once the user has refused to choose another.
        if (!chooseFile())
            throw Error("Импорт не выполнен.", "Прерывание");
        path = m_path->text().trimmed();
    }
    const auto progress = m_session.desktop.progress("Импорт", Stoppable::ByEscape);
    const documents::Waiting waiting = [&progress] { progress->advance(0, 0); };
    if (endsWithOneOf(path, wordExtensions)) {
        progress->setText("Открытие документа...");
        std::vector<documents::TextTable> tables;
        try {
            tables = documents::readDocumentTables(resolvePath(path), waiting);
        } catch (const Cancelled&) {
            // A stop by the user goes out unchanged; other errors are worded as a document in use
            // or damaged.
            throw;
        } catch (const Error& error) {
            throw Error("Запрашиваемы документ используется \nдругими приложениями или поврежден!\n\n"
                            + error.message(),
                        "Прерывание");
        }
        return readDocumentRows(tables, description, [&progress](int table) {
            progress->setText("Импорт " + QString::number(table) + " документа");
            progress->advance(0, 0);
        });
    }
    progress->setText("Импорт файла Excel... ");
    if (!path.contains("xls", Qt::CaseInsensitive) || !fileExists(resolvePath(path))) {
        // A new choice only fills the path box. This attempt still ends with nothing, which
        // runImport reports as a failure, and the next press of the import button reads the new
        // file.
        chooseFile();
        return std::nullopt;
    }
    documents::SheetTable sheet;
    try {
        sheet = documents::readSpreadsheet(resolvePath(path), waiting);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& error) {
        m_session.desktop.show(
            {.text = "Ошибка при открытии файла\n\n" + error.message(), .icon = Message::Icon::Stop});
        return std::nullopt;
    }
    // Set before the rows are read, so that the guard in runImport closes the dialog even when one
    // of the readers below throws.
    closesDialog = true;
    // toInt gives 0 for an empty or non-numeric box, which the reader counts as a start of 2.
    if (const auto kind = listKindOf(m_form))
        return readServiceListRows(sheet, description, *kind, m_startRow->text().trimmed().toInt());
    // Ten more than the target has records, or ten without a target: a target of 25 records gives
    // 35.
    const int defaultLength = (m_target ? m_target->recordCount() : 0) + 10;
    RawRows raw = readSheetRows(sheet, description, defaultLength);
    if (raw.unread > 0)
        m_session.desktop.warn(unreadRowsWarning(raw.unread), "Импорт");
    return raw;
}

// Returns true when the user accepts the rows. Column captions and the starting record both come
// from the mapping; the rows themselves are not changed here.
bool for_impv::previewRaw(const RawRows& rows, const std::vector<MappingRow>& mapping, bool refusalIsReported)
{
    Table raw = rows.toTable();
    TableView view(m_session, m_workspace, raw,
                   {.name = "q_vip", .title = "Esc -отказ от импорта.", .columns = rawColumns(raw, mapping)});
    // The first record past the blank one whose mapped columns all hold something.
    QStringList mapped;
    for (const MappingRow& row : mapping) {
        // A mapped column beyond those that were read has no field in the table and is left out of
        // the test.
        if (row.column > 0 && !row.target.isEmpty() && raw.layout().has("n" + QString::number(row.column)))
            mapped << "n" + QString::number(row.column);
    }
    view.whenShown = [&] {
        for (const RecordNumber number : raw.select()) {
            const Row row = raw.read(number);
            // With columns 2 and 5 mapped, the view opens at the first record after number 1 in
            // which both "n2" and "n5" hold text. If nothing is mapped or no record fits, the view
            // stays where it opened.
            if (number > 1 && !mapped.isEmpty()
                && std::ranges::all_of(mapped, [&](const QString& field) { return !row.text(field).isEmpty(); })) {
                view.grid().moveToRecord(number);
                break;
            }
        }
    };
    if (view.run() == ViewExit::Accepted)
        return true;
    // Set for text documents, after which the dialog stays open; a refused spreadsheet closes the
    // dialog without this message.
    if (refusalIsReported)
        m_session.desktop.stop("Импорт не выполнен.");
    return false;
}

void for_impv::runImport()
{
    int ident = chosenIdent();
    // Without a current row the import goes on only if the table holds exactly one description,
    // which is then used.
    if (ident == 0) {
        if (m_tables.xl_setv.select().size() != 1)
            throw Error("Не выбрана строка с описанием формы.", "Прерывание");
        ident = m_tables.xl_setv.first()->integer("ident");
    }
    // Rows of an earlier attempt are dropped before anything can fail; otherwise the guard below
    // would close the dialog and the caller would receive them.
    m_result.reset();
    const auto description = findDescription(m_tables.xl_setv, ident);
    if (!description)
        throw Error("Не выбрана строка с описанием формы.", "Прерывание");
    const bool isWord = endsWithOneOf(m_path->text().trimmed(), wordExtensions);
    bool closesDialog = false;
    // However the spreadsheet read ends, the dialog closes after it.
    const auto closing = qScopeGuard([&] {
        // Both are read when the function is left, by return or by exception. A finished result
        // therefore closes the dialog for either kind of document.
        if (closesDialog || m_result)
            close();
    });
    std::optional<RawRows> raw = readRaw(*description, closesDialog);
    if (!raw)
        throw Error("Сбой при импорте.", "Прерывание");
    // Cleaning comes before the statement step, the previews and the mapping, so all of them work
    // on the same cleaned rows.
    cleanRows(*raw);
    if (description->formCode == statementForm)
        processStatements(*raw);
    const std::vector<MappingRow> mapping = mappingOf(m_tables.xl_compv, ident);
    // The raw form ends here, before any column is placed, because it needs neither a target nor a
    // mapping; the mapping serves just the captions of the preview.
    if (m_form == ImportForm::Raw) {
        if (m_rawPreview->isChecked() && !previewRaw(*raw, mapping, isWord))
            return;
        m_result = raw->toTable();
        return;
    }
    const Layout target = m_target ? m_target->layout() : Layout();
    const std::vector<PlacedColumn> placed = placeColumns(mapping, target, raw->layout);
    if (m_rawPreview->isChecked() && !previewRaw(*raw, mapping, isWord))
        return;
    // A mark counts only in a box that is enabled, that is, where a target was given and the form
    // permits appending.
    const bool appends = m_append->isChecked() && m_append->isEnabled();
    const auto kind = listKindOf(m_form);
    // A list has its own result layout only when it starts afresh. When appending, it goes through
    // mapRows like any other form, since the rows must join those of the target; without appending
    // mapRows gets no target rows.
    Table result =
        kind && !appends ? serviceListResult(*raw, *kind, placed) : mapRows(*raw, placed, appends ? m_target : nullptr);
    if (m_resultPreview->isChecked()) {
        TableView view(m_session, m_workspace, result,
                       {.name = "q11", .title = " Esc -отказ от импорта.", .columns = resultColumns(result)});
        if (view.run() != ViewExit::Accepted) {
            // Refusing the result closes the dialog for text documents too, unlike refusing the
            // raw preview.
            closesDialog = true;
            throw Error("Импорт не выполнен.", "Прерывание");
        }
    }
    // Set last, after the preview has been accepted, because a value here is what makes the guard
    // close the dialog and the caller receive rows.
    m_result = std::move(result);
}

void for_impv::addDescription()
{
    const QString chosenType = types.value(m_type->currentIndex());
    if (chosenType.isEmpty())
        throw Error("Выберите тип документа из списка в левом нижнем углу", "Прерывание");
    const auto row = m_grid->currentRow();
    const QString rowType = row ? row->text("tipf").trimmed() : QString();
    // Ident 0 asks the editor for a new description. It takes type and form code from the current
    // row, and the type chosen in the box serves when there is no row or its type is blank.
    x_setv editor(m_session, m_tables, 0, rowType.isEmpty() ? chosenType : rowType,
                  row ? row->text("kodf").trimmed() : QString());
    m_workspace.hold(editor);
    m_grid->model().reload();
    // An ident above 0 after the editor has closed marks a saved description, and the grid moves
    // to it.
    if (editor.ident() > 0) {
        if (const auto saved =
                m_tables.xl_setv.first([&](const Row& row) { return row.integer("ident") == editor.ident(); }))
            m_grid->moveToRecord(saved->recordNumber());
    }
    m_grid->setFocus();
}

void for_impv::editDescription()
{
    const auto row = m_grid->currentRow();
    if (!row)
        return;
    // Noted before the editor opens, since the reload afterwards can lose the current row.
    const RecordNumber record = row->recordNumber();
    x_setv editor(m_session, m_tables, row->integer("ident"), row->text("tipf").trimmed(), row->text("kodf").trimmed());
    m_workspace.hold(editor);
    m_grid->model().reload();
    m_grid->moveToRecord(record);
    m_grid->setFocus();
}

void for_impv::deleteDescription()
{
    m_session.requireWriteRight();
    const auto row = m_grid->currentRow();
    if (!row)
        return;
    const QString name = row->text("vid");
    if (!m_session.desktop.confirm("Удалить настройки отчета '" + name + "'?", {}, Answer::Yes))
        return;
    // The qualified name is needed: inside the class the plain one finds this method and hides the
    // function that takes the tables.
    exchange::deleteDescription(m_tables, row->integer("ident"));
    // Compacting waits for the destructor, because the grid and m_tables still use the files here.
    m_deleted = true;
    m_grid->model().reload();
}

std::optional<Table> importDocument(Session& session, Workspace& workspace, ImportForm form, const Table* target)
{
    for_impv dialog(session, workspace, form, target);
    workspace.hold(dialog);
    // The rows are moved out before the dialog is destroyed; its destructor then stores the start
    // row and compacts the tables if needed.
    return dialog.takeResult();
}

} // namespace kelmgz::exchange
