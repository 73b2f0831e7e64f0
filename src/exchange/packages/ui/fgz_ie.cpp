#include "exchange/packages/ui/fgz_ie.h"

#include "classes/ui/date_box.h"
#include "classes/ui/formgrid.h"
#include "classes/ui/grid_tools.h"
#include "exchange/archive/base_copy.h"
#include "exchange/packages/package_export.h"
#include "output/generator/grid_staging.h"
#include "output/generator/ui/formexl.h"
#include "platform/desktop/ui/controls.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>

namespace kelmgz::exchange {
namespace {

const QString prefix = "msosexpimp_";
const QColor heldColour(255, 128, 128);
const QColor groupingColour(212, 208, 200);
const QColor sortedColour(216, 208, 200);

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, bool checked = false)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

GridColumns registerColumns()
{
    GridColumn tick{.field = "vkl", .caption = "Включить", .kind = CellKind::Tick, .width = 76};
    GridColumn institution{.field = "uchr", .caption = "Учреждение", .compute = [](const Row& row) {
                               return Value(textOf(row, "kod_org") + ' ' + textOf(row, "korg").left(100));
                           }};
    institution.width = 220;
    GridColumns columns{tick, institution};
    columns << GridColumn{.field = "dv", .caption = "Дата ввода", .width = 80};
    columns << GridColumn{.field = "kod_gu", .caption = "Код услуги", .width = 70};
    columns << GridColumn{.field = "kod_ku", .caption = "Код формы", .width = 70};
    columns << GridColumn{.field = "im", .caption = "Наименование", .width = 300};
    columns << GridColumn{.field = "npu", .caption = "№ постановления об утверждении", .width = 90};
    columns << GridColumn{.field = "dpu", .caption = "Дата постановления об утверждении", .width = 90};
    columns << GridColumn{.field = "peredan", .caption = "Дата передачи", .width = 80};
    columns << GridColumn{.field = "postupil", .caption = "Дата поступления", .width = 80};
    return columns;
}

} // namespace

void fgz_ie::open(Session& session, Workspace& workspace, std::function<void()> restored,
                  const QString& foundersArchive)
{
    auto* form = new fgz_ie(session, workspace, std::move(restored));
    workspace.open(form, Workspace::Size::Maximised);
    if (foundersArchive.isEmpty())
        return;
    form->openPage(Import);
    form->m_check3->setChecked(true);
    form->m_check6->setChecked(false);
    form->dropPackage();
    form->readPackage(foundersArchive);
}

fgz_ie::fgz_ie(Session& session, Workspace& workspace, std::function<void()> restored)
    : m_session(session)
    , m_workspace(workspace)
    , m_restored(std::move(restored))
    , m_hold(session.blokirovka, Activity::ExchangeForm)
{
    setObjectName("fgz_ie");
    setWindowTitle("Импорт. Экспорт.");
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    m_treeorg = new QTreeWidget(this);
    m_treeorg->setObjectName("treeorg");
    m_treeorg->setHeaderHidden(true);
    connect(m_treeorg, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guarded(m_session.desktop, [&] { clickNode(item); }); });
    m_grid = new formgrid(session, this);
    m_grid->setObjectName("Grid1");
    layOut();

    m_rdvn->setDate(latestRecordDate(session));
    m_rdv->setDate(session.defaultWorkingDate());
    buildTree();
    m_schemes = schemeList(session);
    m_parts = partNames(session);
    loadSettings();
    openPage(m_page);
    hideRegister();
    m_session.desktop.notice("Загрузка... ", 100);
}

void fgz_ie::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_firstShow, false))
        return;
    divide(*m_sides, 0, 30);
    divide(*m_left, 0, 45);
    const Variables saved = Variables::load(settingsFile());
    if (const int left = saved.integer(prefix + "y_left"); left > 0)
        divide(*m_sides, left, 30);
    if (const int top = saved.integer(prefix + "x_top"); top > 0)
        divide(*m_left, top, 45);
}

void fgz_ie::layOut()
{
    m_left = new QSplitter(Qt::Vertical, this);
    m_left->setObjectName("X_");
    m_left->addWidget(optionBox());
    m_left->addWidget(m_treeorg);
    m_left->setChildrenCollapsible(false);
    m_sides = new QSplitter(Qt::Horizontal, this);
    m_sides->setObjectName("Y_");
    m_sides->addWidget(m_left);
    m_sides->addWidget(registerSide());
    m_sides->setStretchFactor(1, 1);
    m_sides->setChildrenCollapsible(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_sides, 1);
    column->addWidget(bottomRow());
}

QWidget* fgz_ie::optionBox()
{
    auto* box = new QGroupBox(this);
    box->setObjectName("Cont1");
    auto* form = new QVBoxLayout(box);
    m_check1 = checkBox(box, "Check1", "Утвержденные отчеты и задания ");
    m_check2 = checkBox(box, "Check2", "Не переданные на заданную дату");
    m_check3 = checkBox(box, "Check3", "База данных");
    m_check12 = checkBox(box, "Check_12", "Муниципальное задание");
    m_check10 = checkBox(box, "Check_10", "Нормативы затрат");
    m_check3kind = checkBox(box, "Check_3", "Приложения ");
    m_check4 = checkBox(box, "Check_4", "План ФХД");
    m_check5 = checkBox(box, "Check_5", "Режим чтения ", true);
    m_check6 = checkBox(box, "Check_6", "Изменить код ведомства, группы", true);
    if (m_session.settings.vvvbud == 1)
        m_check12->setText("Государственное задание");
    for (QCheckBox* check :
         {m_check1, m_check2, m_check3, m_check12, m_check10, m_check3kind, m_check4, m_check5, m_check6})
        form->addWidget(check);
    m_text1 = new QLineEdit(box);
    m_text1->setObjectName("Text1");
    m_text1->setInputMask("999");
    m_text2 = new QLineEdit(box);
    m_text2->setObjectName("Text2");
    m_text2->setMaxLength(10);
    m_rdvn = new DateBox(m_session, box);
    m_rdvn->setObjectName("rdvn");
    m_rdvn->setToolTip("Для передачи МЗ за дату");
    auto* codes = new QFormLayout;
    codes->addRow("Ведомство", m_text1);
    codes->addRow("Группа", m_text2);
    codes->addRow("Передать на дату", m_rdvn);
    form->addLayout(codes);
    form->addStretch();

    connect(m_check3, &QCheckBox::toggled, this, [this](bool on) {
        guarded(m_session.desktop, [&] {
            if (on) {
                for (QCheckBox* kind : {m_check12, m_check10, m_check3kind, m_check4})
                    kind->setChecked(true);
                m_upToDate->setChecked(true);
                if (m_page == Export)
                    buildRegister();
            } else {
                hideRegister();
            }
            refreshControls();
        });
    });
    connect(m_check6, &QCheckBox::toggled, this, [this] { refreshControls(); });
    connect(m_text1, &QLineEdit::textEdited, this, [this] { refreshControls(); });
    connect(m_rdvn, &DateBox::entered, this, [this] {
        if (m_q12 && m_page == Export)
            guarded(m_session.desktop, [&] { buildRegister(); });
    });
    return box;
}

QWidget* fgz_ie::registerSide()
{
    auto* side = new QWidget(this);
    m_pages = new QTabBar(side);
    m_pages->setObjectName("Pageframe1");
    m_pages->addTab("Импорт");
    m_pages->addTab("Экспорт");
    connect(m_pages, &QTabBar::tabBarClicked, this, [this](int page) {
        if (page >= 0)
            openPage(page);
    });
    m_rdv = new DateBox(m_session, side);
    m_rdv->setObjectName("rdv");
    m_rdv->setToolTip("Дата формирования.\nПрКнМыши -текущая дата.");
    connect(m_rdv, &DateBox::entered, this, [this](QDate date, DateBox::Source source) {
        if (source == DateBox::Source::Calendar) {
            reset();
            m_rdv->setDate(date);
        }
    });
    m_onDate = new QRadioButton("за дату", side);
    m_onDate->setObjectName("Opdat1");
    m_upToDate = new QRadioButton("по дату", side);
    m_upToDate->setObjectName("Opdat2");
    m_upToDate->setChecked(true);
    m_spisok = button(m_session.desktop, side, "bcspisok", "table", "Реестр данных", [this] { buildRegister(); });

    auto* dates = new QHBoxLayout;
    dates->addWidget(m_pages);
    dates->addStretch();
    dates->addWidget(new QLabel("Дата", side));
    dates->addWidget(m_rdv);
    dates->addWidget(m_onDate);
    dates->addWidget(m_upToDate);
    dates->addWidget(m_spisok);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins({});
    column->addLayout(dates);
    column->addWidget(m_grid, 1);
    column->addStretch(); // keeps the page bar on top while the register is hidden

    m_grid->model().setRowStyle([this](const Row& row, CellStyle& style) {
        if (m_page == Import && textOf(row, "priz") == "1")
            style.background = heldColour;
        else if (!isTableRow(row))
            style.background = groupingColour;
    });
    connect(m_grid, &formgrid::changed, this, [this](RecordNumber record, const QString& field) {
        if (field != "vkl" || !m_q12)
            return;
        m_grid->attempt([&] { tickCascade(*m_q12, record, m_q12->read(record).logical("vkl")); });
        m_grid->model().refresh();
    });
    return side;
}

QWidget* fgz_ie::bottomRow()
{
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins({});
    Desktop& desktop = m_session.desktop;
    m_obzorex = new QLineEdit(row);
    m_obzorex->setObjectName("obzorex");
    m_obzorex->setReadOnly(true);
    m_obzorex->setToolTip("Путь для обмена файлами");
    buttons->addWidget(m_obzorex, 1);
    buttons->addWidget(toolButton(desktop, row, "Bcpoisk", "find", "Поиск", [this] {
        const QString start = folderExists(folderOfPage()) ? folderOfPage() : m_session.folders.puth;
        folderOfPage() = m_session.desktop.chooseFolder({"Путь для обмена файлами", start});
        m_obzorex->setText(storedPath(folderOfPage()));
        refreshControls();
    }));
    QToolButton* ust = toolButton(desktop, row, "Bcust", "layout", "Сохранить установки", [this] { saveSettings(); });
    onRightClick(desktop, ust, [this] {
        if (fileExists(settingsFile())) {
            removeFile(settingsFile());
            m_session.desktop.notice("Удалены текущие установки  из " + settingsFile());
        }
    });
    buttons->addWidget(ust);
    m_mail = button(desktop, row, "bcmail", "transfer", "Выполнить экспорт", [this] { dispatch(); });
    onRightClick(desktop, m_mail, [this] {
        if (m_check3->isChecked())
            runWholeBase();
    });
    buttons->addWidget(m_mail);
    buttons->addWidget(toolButton(desktop, row, "Bcclea", "undo", "Отменить параметры", [this] { reset(); }));
    QToolButton* filter =
        toolButton(desktop, row, "Bcfilter", "filter", "Найти по фильтру. ПрКнМыши -отменить фильтр", [this] {
            if (m_q12 && m_grid->currentColumn())
                filttext(m_workspace, *m_grid);
            else if (m_q12)
                m_grid->model().setFilter({});
        });
    onRightClick(desktop, filter, [this] { m_grid->model().setFilter({}); });
    buttons->addWidget(filter);
    buttons->addWidget(toolButton(desktop, row, "Bcsortza", "sort-descending", "Сортировать по убыванию",
                                  [this] { sort(SortOrder::Descending); }));
    buttons->addWidget(toolButton(desktop, row, "Bcsortaz", "sort-ascending", "Сортировать по возрастанию",
                                  [this] { sort(SortOrder::Ascending); }));
    const auto report = [this] {
        GridContent content = m_grid->content();
        return output::ReportRequest{output::grid_exl(content), "Реестр данных", "q12"};
    };
    QToolButton* spreadsheet = toolButton(desktop, row, "Bcexl", "spreadsheet", "Передать в Excel", [this, report] {
        if (m_q12)
            output::quickReport(m_session, report());
    });
    onRightClick(desktop, spreadsheet, [this, report] {
        if (m_q12)
            output::showReportGenerator(m_session, m_workspace, report());
    });
    buttons->addWidget(spreadsheet);
    m_save = button(desktop, row, "Bcsave", "save", "Записать", [this] { runMerge(); });
    buttons->addWidget(m_save);
    m_inn = checkBox(row, "inn", "Полная замена");
    m_inn->setToolTip("Полная замена информации по учреждению");
    connect(m_inn, &QCheckBox::toggled, this,
            [this](bool on) { m_inn->setStyleSheet(on ? "color: rgb(128, 0, 128)" : ""); });
    m_inn->setVisible(false);
    buttons->addWidget(m_inn);
    return row;
}

void fgz_ie::sort(SortOrder order)
{
    if (!m_q12)
        return;
    // Either button on the column that is ordered already puts the usual order back.
    if (const auto& now = m_grid->model().sorting();
        now && m_grid->currentColumn() && now->column == m_grid->current().column)
        m_grid->model().setSorting(std::nullopt);
    else
        sortOrTell(m_session.desktop, *m_grid, order);
    // The ordered column stands out; the others are white.
    const std::optional<GridSort>& sorting = m_grid->model().sorting();
    for (int column = 0; column < m_grid->model().columns().size(); ++column) {
        m_grid->model().changeColumn(column, [&](GridColumn& shown) {
            if (sorting && sorting->column == column)
                shown.style = [](const Row&, CellStyle& style) { style.background = sortedColour; };
            else
                shown.style = {};
        });
    }
}

void fgz_ie::buildTree()
{
    m_tree = institutionTree(m_session);
    m_treeorg->clear();
    QHash<QString, QTreeWidgetItem*> items;
    int departments = 0;
    for (qsizetype index = 0; index < m_tree.size(); ++index) {
        const TreeNode& node = m_tree[index];
        QTreeWidgetItem* parent = nullptr;
        if (!node.isDepartment()) {
            const QString parentKey = TreeNode{node.kod_ved, node.isInstitution() ? node.kod_gru : QString()}.key();
            parent = items.value(parentKey);
            if (!parent && node.isInstitution())
                parent = items.value(TreeNode{node.kod_ved}.key());
            if (!parent)
                continue;
        }
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_treeorg);
        item->setText(0, node.text());
        item->setData(0, Qt::UserRole, int(index));
        items.insert(node.key(), item);
        departments += node.isDepartment();
    }
    if (departments == 1 && m_treeorg->topLevelItemCount() == 1) {
        QTreeWidgetItem* top = m_treeorg->topLevelItem(0);
        top->setExpanded(true);
        if (top->childCount() == 1)
            top->child(0)->setExpanded(true);
    }
}

void fgz_ie::clickNode(QTreeWidgetItem* item)
{
    TreeNode& node = m_tree[item->data(0, Qt::UserRole).toInt()];
    m_clicked = node;
    if (node.isInstitution()) {
        node.marked = !node.marked;
        m_clicked.marked = node.marked;
        item->setText(0, node.text());
    } else if (m_page == Export && m_check3->isChecked()) {
        buildRegister();
    }
}

void fgz_ie::buildRegister()
{
    if (m_page != Export)
        return;
    RegisterRequest request{m_check12->isChecked(),
                            m_check10->isChecked(),
                            m_check3kind->isChecked(),
                            m_check4->isChecked(),
                            m_check1->isChecked(),
                            m_check2->isChecked(),
                            m_onDate->isChecked() ? DateMode::OnDate : DateMode::UpToDate,
                            m_rdv->date(),
                            m_clicked.kod_ved,
                            m_clicked.kod_gru};
    request.institutionClicked = m_clicked.isInstitution();
    if (m_clicked.isInstitution() && m_clicked.kod_gru.isEmpty())
        request.kod_gru.clear();
    m_grid->clear();
    m_package.reset();
    m_q12 = exchange::buildRegister(m_session, request, m_tree, m_schemes, m_parts);
    showRegister();
}

void fgz_ie::showRegister()
{
    m_grid->setSource(*m_q12, registerColumns());
    m_grid->restoreLayout(Variables::load(settingsFile()), prefix);
    m_grid->setReadOnly(false);
    m_grid->setVisible(true);
    refreshControls();
}

void fgz_ie::hideRegister()
{
    m_grid->clear();
    m_grid->setVisible(false);
    m_q12.reset();
    refreshControls();
}

void fgz_ie::openPage(int page)
{
    m_page = page;
    m_pages->setCurrentIndex(page);
    QFont bold = m_pages->font();
    bold.setBold(true);
    m_pages->setTabTextColor(page, palette().color(QPalette::WindowText));
    m_pages->setFont(bold);
    m_mail->setText(page == Import ? "Выполнить импорт" : "Выполнить экспорт");
    m_obzorex->setText(storedPath(folderOfPage()));
    m_grid->model().refresh();
    refreshControls();
}

void fgz_ie::refreshControls()
{
    const bool databaseMode = m_check3->isChecked();
    if (m_page == Export && !databaseMode)
        m_check6->setChecked(false);
    m_check6->setEnabled(m_page == Import || databaseMode);
    if (!m_check6->isChecked()) {
        if (!m_text1->text().trimmed().isEmpty())
            m_text1->clear();
        if (!m_text2->text().isEmpty())
            m_text2->clear();
    }
    m_text1->setEnabled(m_check6->isChecked());
    m_text2->setEnabled(m_check6->isChecked());
    m_spisok->setEnabled(m_page == Export);
    const bool shown = m_q12.has_value();
    m_mail->setEnabled(m_page == Export ? shown || databaseMode
                                        : !(m_check6->isChecked() && m_text1->text().trimmed().isEmpty()));
    m_save->setEnabled(m_page == Import && shown && m_package.has_value() && m_session.rights().write);
}

void fgz_ie::dispatch()
{
    const QString folder = folderOfPage();
    if (folder.isEmpty() || samePath(folder, m_session.folders.dfoxus)) {
        m_session.desktop.stop("Выберите папку обмена");
        return;
    }
    if (m_session.workplace.grinn.trimmed().isEmpty()) {
        m_session.desktop.stop("На вкладке <Реквизиты> в \n<Стандартных установках> не указан ИНН");
        return;
    }
    if (m_page == Import)
        runImport();
    else
        runExport();
}

void fgz_ie::runExport()
{
    if (!m_q12)
        buildRegister();
    const bool assignmentOnly =
        m_check12->isChecked() && !m_check10->isChecked() && !m_check3kind->isChecked() && !m_check4->isChecked();
    const QDate rdv = m_rdv->date();
    m_rdvn->setDate(transferDate(assignmentOnly, m_onDate->isChecked(), rdv, m_rdvn->date()));
    if (passedOnAt(*m_q12, rdv) && m_session.desktop.confirm("Отменить экспорт данных?")) {
        cancelExport(m_session, *m_q12, rdv);
        m_grid->model().refresh();
        m_session.desktop.inform("Экспорт данных отменен.");
        return;
    }
    ExportOptions options{m_check3->isChecked(), m_check5->isChecked(), rdv,
                          m_rdvn->date(),        m_text1->text(),       m_text2->text()};
    const QString copy = exportPackage(m_session, *m_q12, options, folderOfPage());
    m_grid->model().refresh();
    m_session.desktop.inform(storedPath(copy), "Экспорт выполнен.");
}

void fgz_ie::runImport()
{
    const QString folder = folderOfPage();
    if (!folderExists(folder)) {
        m_session.desktop.stop("Не доступна папка импорта\n" + storedPath(folder));
        return;
    }
    dropPackage();
    const QString archive = m_session.desktop.chooseFile({"ИНН с 3 символа", folder, "Архивы (*.zip *.ZIP)"});
    if (archive.isEmpty()) {
        m_session.desktop.stop("Не выбран файл импорта");
        return;
    }
    readPackage(archive);
}

void fgz_ie::dropPackage()
{
    hideRegister();
    m_package.reset();
    removeFolder(m_session.folders.dfoxus + "IMP/");
}

void fgz_ie::readPackage(const QString& archive)
{
    if (!fileExists(archive)) {
        m_session.desktop.stop("Нет файла\n" + storedPath(archive));
        return;
    }
    UnpackedPackage package = unpackPackage(m_session, archive);
    if (!package.q12) {
        refreshControls();
        m_session.desktop.stop("В пакете нет списка данных " + fileNameOf(archive) + ": gsp12.dbf");
        return;
    }
    m_q12 = std::move(*package.q12);
    package.q12.reset();
    m_package = std::move(package);
    if (m_package->passedOn.isValid())
        m_rdv->setDate(m_package->passedOn);
    const bool held = markHeld(m_session, *m_q12);
    showRegister();
    if (!held)
        return;
    if (m_session.desktop.confirm("Для отмеченных красным цветом строк\nв базе есть данные\nСохранить их?",
                                  "Внимание!")) {
        m_inn->setChecked(false);
        m_inn->setVisible(false);
        untickHeld(*m_q12);
        m_grid->model().refresh();
        if (const auto first = m_q12->first([](const Row& row) { return textOf(row, "priz") == "1"; }))
            m_grid->moveToRecord(first->recordNumber());
    } else {
        m_inn->setVisible(true);
    }
}

void fgz_ie::runMerge()
{
    if (!m_q12 || !m_package)
        return;
    MergeOptions options{m_check3->isChecked(),
                         m_check5->isChecked(),
                         m_check6->isChecked(),
                         m_text1->text().trimmed(),
                         m_text2->text().trimmed(),
                         !m_inn->isHidden() && m_inn->isChecked(),
                         m_rdv->date()};
    guarded(m_session.desktop, [&] {
        mergePackage(m_session, m_package->folder, *m_q12, options);
        m_session.desktop.inform("Выполнена запись данных.");
    });
    buildTree();
}

void fgz_ie::runWholeBase()
{
    const QString folder = folderOfPage();
    if (folder.isEmpty()) {
        m_session.desktop.stop("Выберите папку обмена");
        return;
    }
    const QString archive = wholeBaseArchive(m_session, folder);
    if (m_page == Export) {
        if (copyWholeBase(m_session, folder))
            m_session.desktop.inform("Копия базы данных в файле \n" + storedPath(withExtension(archive, "")),
                                     "Выполнено!");
        return;
    }
    if (!m_session.desktop.confirm("Выполнить импорт данных из файла?", "Внимание!"))
        return;
    try {
        restoreWholeBase(m_session, folder);
    } catch (const Error& error) {
        if (error.message() == "Не выбрана база данных.") {
            m_session.desktop.show({error.message(), {}, Message::Icon::Stop});
            return;
        }
        m_session.desktop.show({restoreFailure(archive, error.message()), "Ошибка!", Message::Icon::Stop});
        return;
    }
    if (m_restored)
        m_restored();
    m_session.desktop.inform("Импорт выполнен из файла " + storedPath(archive));
    reset();
}

void fgz_ie::reset()
{
    for (QCheckBox* box : {m_check1, m_check2, m_check3, m_check12, m_check10, m_check3kind, m_check4})
        box->setChecked(false);
    m_check5->setChecked(true);
    m_check6->setChecked(true);
    m_upToDate->setChecked(true);
    m_inn->setChecked(false);
    m_inn->setVisible(false);
    m_rdvn->setDate(latestRecordDate(m_session));
    m_rdv->setDate(m_session.defaultWorkingDate());
    hideRegister();
    m_package.reset();
    m_clicked = {};
    buildTree();
    m_schemes = schemeList(m_session);
    m_parts = partNames(m_session);
    loadSettings();
    openPage(m_page);
}

QString fgz_ie::settingsFile() const
{
    return m_session.folders.dfoxus + "fgz_ei.mem";
}

QList<std::pair<QString, QCheckBox*>> fgz_ie::keptBoxes() const
{
    return {{"cont1_check1", m_check1},    {"cont1_check2", m_check2},      {"cont1_check_12", m_check12},
            {"cont1_check_10", m_check10}, {"cont1_check_3", m_check3kind}, {"cont1_check_4", m_check4},
            {"cont1_check_5", m_check5},   {"cont1_check_6", m_check6}};
}

void fgz_ie::loadSettings()
{
    const Variables saved = Variables::load(settingsFile());
    if (saved.isEmpty())
        return;
    for (const auto& [name, box] : keptBoxes()) {
        if (saved.contains(prefix + name))
            box->setChecked(saved.integer(prefix + name) != 0);
    }
    (saved.integer(prefix + "opdat", 2) == 1 ? m_onDate : m_upToDate)->setChecked(true);
    m_folders[Import] = resolveFolder(saved.text(prefix + "page1"));
    m_folders[Export] = resolveFolder(saved.text(prefix + "page2"));
    m_page = std::clamp(saved.integer(prefix + "activepage", 2) - 1, 0, 1);
}

void fgz_ie::saveSettings()
{
    Variables variables = Variables::load(settingsFile());
    for (const auto& [name, box] : keptBoxes())
        variables.set(prefix + name, box->isChecked() ? 1 : 0);
    variables.set(prefix + "cont1_check3", 0);
    variables.set(prefix + "opdat", m_onDate->isChecked() ? 1 : 2);
    variables.set(prefix + "page1", storedPath(m_folders[Import]));
    variables.set(prefix + "page2", storedPath(m_folders[Export]));
    variables.set(prefix + "activepage", m_page + 1);
    variables.set(prefix + "x_top", m_left->sizes().first());
    variables.set(prefix + "y_left", m_sides->sizes().first());
    m_grid->saveLayout(variables, prefix);
    variables.save(settingsFile());
}

} // namespace kelmgz::exchange
