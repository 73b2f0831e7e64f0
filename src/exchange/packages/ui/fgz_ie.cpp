#include "exchange/packages/ui/fgz_ie.h"

#include "classes/ui/date_box.h"
#include "classes/ui/formgrid.h"
#include "exchange/archive/base_copy.h"
#include "exchange/packages/package_export.h"
#include "platform/desktop/ui/controls.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace kelmgz::exchange {
namespace {

/// Fitted as every grid is, by the characters that a cell needs and the longest word of its caption, so that no
/// caption breaks inside a word and the whole register fits beside the options on a small screen.
GridColumns registerColumns()
{
    GridColumn tick{.field = "vkl", .caption = "Включить", .kind = CellKind::Tick};
    GridColumn institution{.field = "uchr", .caption = "Учреждение", .compute = [](const Row& row) {
                               return Value(textOf(row, "kod_org") + ' ' + textOf(row, "korg").left(100));
                           }};
    institution.characters = 18;
    GridColumns columns{tick, institution};
    columns << GridColumn{.field = "dv", .caption = "Дата ввода"};
    columns << GridColumn{.field = "kod_gu", .caption = "Код услуги", .characters = 6};
    columns << GridColumn{.field = "kod_ku", .caption = "Код формы", .characters = 6};
    columns << GridColumn{.field = "im", .caption = "Наименование", .characters = 20};
    columns << GridColumn{.field = "npu", .caption = "№ постановления об утверждении", .characters = 8};
    columns << GridColumn{.field = "dpu", .caption = "Дата постановления об утверждении"};
    columns << GridColumn{.field = "peredan", .caption = "Дата передачи"};
    columns << GridColumn{.field = "postupil", .caption = "Дата поступления"};
    return columns;
}

} // namespace

void fgz_ie::open(Session& session, Workspace& workspace, std::function<void()> restored)
{
    workspace.open(new fgz_ie(session, workspace, std::move(restored)), Workspace::Size::Maximised);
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
    m_grid->restoreLayout(Variables::load(settingsFile()), settingsPrefix);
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
    m_obzorex->setText(shownPath(folderOfPage()));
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
    m_session.desktop.inform(shownPath(copy), "Экспорт выполнен.");
}

void fgz_ie::runImport()
{
    const QString folder = folderOfPage();
    if (!folderExists(folder)) {
        m_session.desktop.stop("Не доступна папка импорта\n" + shownPath(folder));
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
        m_session.desktop.stop("Нет файла\n" + shownPath(archive));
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
            m_session.desktop.inform("Копия базы данных в файле \n" + shownPath(withExtension(archive, "")),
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
    m_session.desktop.inform("Импорт выполнен из файла " + shownPath(archive));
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

} // namespace kelmgz::exchange
