// The controls of the exchange form: the options, the institution tree, the register with its page bar and dates,
// and the row of buttons, with what each of them starts.
#include "exchange/packages/ui/fgz_ie.h"

#include "classes/grid/tick_cascade.h"
#include "classes/ui/date_box.h"
#include "classes/ui/formgrid.h"
#include "output/generator/grid_staging.h"
#include "output/generator/ui/formexl.h"
#include "platform/desktop/ui/controls.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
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

// Backgrounds used in the register: heldColour marks import rows whose priz is "1", groupingColour
// marks rows that isTableRow() turns down, and sortedColour marks the column that sort() has
// ordered.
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

} // namespace

// Puts the three parts of the form together. m_treeorg and m_grid are not created here or in the
// builders, yet both are used by them, so they must exist before this call. The handlers set up in
// one builder use controls made in another: that of m_check3 in optionBox() needs m_upToDate,
// which registerSide() creates. This works because the handlers run only on later signals, so no
// builder may change a connected control before all three are done.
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
    // Only the register side has a stretch factor, so it takes the extra width when the window
    // grows.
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
    // Only the caption differs; the object name and the settings key stay the same for both kinds
    // of base.
    if (m_session.settings.vvvbud == 1)
        m_check12->setText("Государственное задание");
    // The order of this list is the order of the boxes on screen, since they are added to the
    // layout one by one.
    for (QCheckBox* check :
         {m_check1, m_check2, m_check3, m_check12, m_check10, m_check3kind, m_check4, m_check5, m_check6})
        form->addWidget(check);
    m_text1 = new QLineEdit(box);
    m_text1->setObjectName("Text1");
    // The mask has three places that take digits only. Places left blank are dropped from text(),
    // so it can return fewer than three characters.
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

    // Ticking the whole base implies each kind of data, so the four kind boxes and "по дату" are
    // set along with it, and on the export page the register is built at once. Clearing it hides
    // the register but leaves those boxes and the radio button as they are. The signal is toggled,
    // so a setChecked() from code that changes the state runs this as well.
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
            // Comes last in both branches, so that the controls are refreshed after the boxes and
            // the register have changed.
            refreshControls();
        });
    });
    connect(m_check6, &QCheckBox::toggled, this, [this] { refreshControls(); });
    // textEdited reports typing but not setText(), so code that fills this field has to call
    // refreshControls() itself.
    connect(m_text1, &QLineEdit::textEdited, this, [this] { refreshControls(); });
    // A new date rebuilds the register only when one is already loaded and the export page is
    // open; otherwise entering it starts nothing.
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
    // The tabs must be added in the order of the Page enumeration, because the tab index is passed
    // to openPage() as the page: 0 is Import, 1 is Export.
    m_pages->addTab("Импорт");
    m_pages->addTab("Экспорт");
    // tabBarClicked answers to the mouse only, so selecting a tab from code does not open the page
    // again. It also fires for a click on the current tab, and gives -1 when the click hits no
    // tab, hence the check.
    connect(m_pages, &QTabBar::tabBarClicked, this, [this](int page) {
        if (page >= 0)
            openPage(page);
    });
    m_rdv = new DateBox(m_session, side);
    m_rdv->setObjectName("rdv");
    m_rdv->setToolTip("Дата формирования.\nПрКнМыши -текущая дата.");
    // A date picked in the calendar starts the form afresh through reset(). The date comes in as a
    // copy and is put back afterwards, so the choice holds whatever reset() does to the field.
    // Dates from another source do not reset anything.
    connect(m_rdv, &DateBox::entered, this, [this](QDate date, DateBox::Source source) {
        if (source == DateBox::Source::Calendar) {
            reset();
            m_rdv->setDate(date);
        }
    });
    // Both radio buttons have the same parent and therefore exclude each other: checking one
    // clears the other. Other code relies on this and only ever checks the button it wants.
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

    // The style is worked out from m_page at the time of the call, so the same function serves
    // both pages. The held mark is tested first: on the import page a grouping row with priz "1"
    // gets heldColour, not groupingColour. Other table rows keep the background they came with.
    m_grid->model().setRowStyle([this](const Row& row, CellStyle& style) {
        if (m_page == Import && textOf(row, "priz") == "1")
            style.background = heldColour;
        else if (!isTableRow(row))
            style.background = groupingColour;
    });
    // Only a change of the tick column vkl matters here. cascadeTick() works on the table m_q12
    // itself, starting from the changed record, so the model has to be refreshed afterwards for
    // the other rows to show their new ticks.
    connect(m_grid, &formgrid::changed, this, [this](RecordNumber record, const QString& field) {
        if (field != "vkl" || !m_q12)
            return;
        m_grid->attempt([&] { cascadeTick(*m_q12, record, "vkl"); });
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
    // The search starts in the folder of the open page, or in the session's folder puth when that
    // one does not exist. folderOfPage() returns a reference, so the assignment changes the entry
    // of the current page alone: on the export page m_folders[1] is replaced and m_folders[0]
    // stays.
    buttons->addWidget(toolButton(desktop, row, "Bcpoisk", "find", "Поиск", [this] {
        const QString start = folderExists(folderOfPage()) ? folderOfPage() : m_session.folders.puth;
        folderOfPage() = m_session.desktop.chooseFolder({"Путь для обмена файлами", start});
        m_obzorex->setText(shownPath(folderOfPage()));
        refreshControls();
    }));
    QToolButton* ust = toolButton(desktop, row, "Bcust", "layout", "Сохранить установки", [this] { saveSettings(); });
    // A right click removes the saved settings file. The form keeps its present state, and without
    // a file nothing happens and no notice appears.
    onRightClick(desktop, ust, [this] {
        if (fileExists(settingsFile())) {
            removeFile(settingsFile());
            m_session.desktop.notice("Удалены текущие установки  из " + shownPath(settingsFile()));
        }
    });
    buttons->addWidget(ust);
    m_mail = button(desktop, row, "bcmail", "transfer", "Выполнить импорт", [this] { dispatch(); });
    // Wide enough for the caption of either page, so that the buttons behind it stay where they are when the page
    // changes.
    const int importWidth = m_mail->sizeHint().width();
    // The button is left with the export caption, which agrees with the initial value of m_page.
    m_mail->setText("Выполнить экспорт");
    m_mail->setMinimumWidth(std::max(importWidth, m_mail->sizeHint().width()));
    // Copying or restoring the whole base is reached only by a right click, and only while
    // m_check3 is ticked.
    onRightClick(desktop, m_mail, [this] {
        if (m_check3->isChecked())
            runWholeBase();
    });
    buttons->addWidget(m_mail);
    buttons->addWidget(toolButton(desktop, row, "Bcclea", "undo", "Отменить параметры", [this] { reset(); }));
    // With a column chosen, the click opens the filter for it; with a register but no chosen
    // column it removes the current filter. Without a register it does nothing.
    QToolButton* filter =
        toolButton(desktop, row, "Bcfilter", "filter", "Найти по фильтру. ПрКнМыши -отменить фильтр", [this] {
            if (m_q12 && m_grid->chosenColumn())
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
    // The request is put together at the moment of the click, so it takes the grid as it stands
    // then. Both handlers keep their own copy of this function, which holds nothing but the form's
    // pointer, and call it only when m_q12 is filled.
    const auto report = [this] {
        GridContent content = m_grid->content();
        return output::ReportRequest{output::grid_exl(content), "Реестр данных", "q12"};
    };
    // A left click makes the quick report at once, a right click opens the report generator with
    // the same request.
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
    // The purple caption warns that the option is on; the empty style sheet brings back the usual
    // colour.
    connect(m_inn, &QCheckBox::toggled, this,
            [this](bool on) { m_inn->setStyleSheet(on ? "color: rgb(128, 0, 128)" : ""); });
    // The option deletes every row of the package's institutions that the package lacks: it stands apart at the end
    // of the row, and its place is kept while it is hidden, so that no button moves when it appears.
    QSizePolicy keepsItsPlace = m_inn->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_inn->setSizePolicy(keepsItsPlace);
    m_inn->setVisible(false);
    auto* apart = new QFrame(row);
    apart->setFrameShape(QFrame::VLine);
    apart->setFrameShadow(QFrame::Sunken);
    buttons->addSpacing(3 * fontMetrics().averageCharWidth());
    buttons->addWidget(apart);
    buttons->addSpacing(3 * fontMetrics().averageCharWidth());
    buttons->addWidget(m_inn);
    return row;
}

void fgz_ie::sort(SortOrder order)
{
    if (!m_q12)
        return;
    // The same button pressed again can restore the unsorted order, so the state of the sorting
    // must be read after this call and not worked out from `order`.
    sortOrTell(m_session.desktop, *m_grid, order, SecondPress::EitherButtonRestores);
    // The ordered column stands out; the others are white.
    const std::optional<GridSort>& sorting = m_grid->model().sorting();
    // Each column is visited, not just the sorted one, because the column marked last time has to
    // lose its colour. With column 2 of five sorted, 2 gets the colour and 0, 1, 3 and 4 get an
    // empty style. When no sorting is left, all of them are cleared. A style that a column had
    // before is replaced in either case.
    for (int column = 0; column < m_grid->model().columns().size(); ++column) {
        m_grid->model().changeColumn(column, [&](GridColumn& shown) {
            if (sorting && sorting->column == column)
                shown.style = [](const Row&, CellStyle& style) { style.background = sortedColour; };
            else
                shown.style = {};
        });
    }
}

} // namespace kelmgz::exchange
