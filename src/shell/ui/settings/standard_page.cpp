/*
 * Shows the shared settings of a base, lets the user edit them and writes them back. The controls
 * are registered in lists together with a pointer to the member of BaseSettings they stand for,
 * and showSettings() and enteredSettings() walk these lists in opposite directions. Codes and
 * folders are written straight into the session's settings, while the other controls hold their
 * values until save() collects them. activate() reads the stored settings again, which is also how
 * cancel() undoes changes. User edits end in touch(), which enables the cancel button and brings
 * the dependent ticks up to date.
 */
#include "shell/ui/settings/standard_page.h"

#include "base/memory_journal.h"
#include "base/registration.h"
#include "platform/desktop/machine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "shell/base_settings_file.h"
#include "shell/ui/journal_views.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace kelmgz::shell {

StandardPage::StandardPage(SettingsContext& form)
    : SettingsPage(form)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeBudgetPart());
    layout->addSpacing(10);
    layout->addLayout(makeFolderPart());
    layout->addSpacing(10);
    // These three ticks depend on the code vvvrkr and the folder vvvbot; see
    // enableDepartmentTicks(). The switch vvvsha below does not, so it stays out of the list.
    m_departmentTicks = {makeSwitch("vvvgrbs", "Использовать для  связи схемы ГРБС", &BaseSettings::vvvgrbs),
                         makeSwitch("vvvzbu", "Запись в базу данных учреждений", &BaseSettings::vvvzbu),
                         makeSwitch("vvvung", "Включить в меню изменения УРМ", &BaseSettings::vvvung)};
    for (QCheckBox* tick : std::as_const(m_departmentTicks))
        layout->addWidget(tick);
    layout->addWidget(makeSwitch("vvvsha", "Применить шаблон", &BaseSettings::vvvsha));
    layout->addSpacing(10);
    layout->addWidget(makeMemoryPart());
    layout->addStretch();
    m_save = makeButton("saveSettings", "save", "Сохранить", [this] { save(); });
    m_cancel = makeButton("cancelSettings", "undo", "Отменить", [this] { cancel(); });
    layout->addLayout(buttonRow({m_save, m_cancel}));
}

QLayout* StandardPage::makeBudgetPart()
{
    auto* rows = new QFormLayout;
    rows->addRow("Код бюджета", makeCode("vvvkrn", 4, &BaseSettings::vvvkrn));
    rows->addRow("Код ГРБС", makeCode("vvvrkr", 3, &BaseSettings::vvvrkr));
    rows->addRow("Вид бюджета", makeOptions("vvvbud", &BaseSettings::vvvbud, {"БС", "МР", "МО"},
                                            {"субъект", "муниципальный район", "муниципальное образование"}));
    rows->addRow("Статус учреждения",
                 makeOptions("vvvtip", &BaseSettings::vvvtip, {"Учреждение", "ГРБС", "Учредитель", "ОК и ЛМ"}));
    rows->addRow("E-mail ОКЛиМ", m_mail = makeField("vvvmail", 100));
    connect(m_mail, &QLineEdit::textEdited, this, &StandardPage::touch);
    return rows;
}

QLayout* StandardPage::makeFolderPart()
{
    auto* grid = new QGridLayout;
    addFolder(*grid, "vvvbot", "База данных учреждений", &BaseSettings::vvvbot);
    // The button has no caption yet because its text names a year, which showSettings() fills in.
    m_lastYear = addFolder(*grid, "vvvbpgod", {}, &BaseSettings::vvvbpgod);
    addFolder(*grid, "vvvgmu", "Официальный сайт ГМУ", &BaseSettings::vvvgmu);
    return grid;
}

QWidget* StandardPage::makeMemoryPart()
{
    auto* group = new QGroupBox("СИСТЕМНЫЕ  ПЕРЕМЕННЫЕ");
    m_buffer = new QComboBox;
    m_buffer->setObjectName("vvvbuf");
    m_buffer->addItems({"Мах", "1/2", "1/4", "Min"});
    auto* caption = new QLabel("Буфер памяти");
    // The second click of a double click reaches the list that the first one has opened, or the window around it.
    for (QWidget* part : {static_cast<QWidget*>(caption), static_cast<QWidget*>(m_buffer), m_buffer->view()->viewport(),
                          m_buffer->view()->window()})
        part->installEventFilter(this);
    connect(m_buffer, &QComboBox::activated, this, &StandardPage::touch);
    m_journal = makeTick("vvvgyr", "Журнал", [this](bool) {
        touch();
        createMemoryJournal(m_session);
    });
    QToolButton* view = toolButton(m_desktop, this, "viewJournal", "journal", "Просмотр журнала",
                                   [this] { showMemoryJournal(m_session, m_form.workspace); });
    onRightClick(m_desktop, view, [this] { showMemoryFigures(); });

    auto* row = new QHBoxLayout(group);
    row->addWidget(caption);
    row->addWidget(m_buffer);
    row->addSpacing(24);
    row->addWidget(m_journal);
    row->addWidget(view);
    row->addStretch();
    return group;
}

QLineEdit* StandardPage::makeCode(const QString& name, int digits, TextSetting setting)
{
    QLineEdit* field = makeField(name, digits);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
    field->setFixedWidth(fontMetrics().horizontalAdvance("00000000"));
    connect(field, &QLineEdit::textEdited, this, [=, this](const QString& code) {
        // The code must be stored before touch(), which decides from the session's settings
        // whether the department ticks are available.
        m_session.settings.*setting = code;
        touch();
    });
    m_codes.append({field, setting});
    return field;
}

QLayout* StandardPage::makeOptions(const QString& name, NumberSetting setting, const QStringList& captions,
                                   const QStringList& toolTips)
{
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    // Button ids start at 1 so that they equal the stored values: vvvbud = 2 belongs to the button
    // "vvvbud2" with the caption "МР", which is captions[1].
    for (int value = 1; value <= captions.size(); ++value) {
        auto* option = new QRadioButton(captions[value - 1]);
        option->setObjectName(name + QString::number(value));
        option->setToolTip(toolTips.value(value - 1));
        option->setMinimumWidth(fontMetrics().horizontalAdvance("Учреждение") + 40);
        group->addButton(option, value);
        row->addWidget(option);
    }
    row->addStretch();
    connect(group, &QButtonGroup::idClicked, this, &StandardPage::touch);
    m_options.append({group, setting});
    return row;
}

QPushButton* StandardPage::addFolder(QGridLayout& grid, const QString& name, const QString& caption,
                                     TextSetting setting)
{
    QLineEdit* path = makePathBox(name + "Path");
    QPushButton* choose = makeButton(name, "folder", caption, [=, this] {
        // A reference into the session, so the assignment below takes effect at once. The dialog
        // starts in the stored folder if that still exists, otherwise without a folder.
        QString& stored = m_session.settings.*setting;
        stored =
            storedPath(m_desktop.chooseFolder({"Каталог", folderExists(stored) ? resolveFolder(stored) : QString()}));
        path->setText(shownPath(resolveFolder(stored)));
        touch();
    });
    choose->setToolTip("Изменить путь к базе данных");
    choose->setStyleSheet("QPushButton { text-align: left; padding: 4px 10px; }");
    // The number of folders registered so far serves as the row, so m_paths may grow only after
    // both widgets have been placed. The first folder goes to row 0.
    const int row = static_cast<int>(m_paths.size());
    grid.addWidget(choose, row, 0);
    grid.addWidget(path, row, 1);
    m_paths.append({path, setting});
    return choose;
}

QCheckBox* StandardPage::makeSwitch(const QString& name, const QString& caption, NumberSetting setting)
{
    QCheckBox* tick = makeTick(name, caption, [this](bool) { touch(); });
    m_switches.append({tick, setting});
    return tick;
}

void StandardPage::activate()
{
    // Whatever was entered but not saved is dropped here, including codes and folders that already
    // stood in the session.
    m_session.settings = readBaseSettings(m_session, {.vvvbud = 2});
    const BaseSettings& settings = m_session.settings;
    const bool setByTreasury = m_session.workplace.grotdel == otdel_u && settings.vvvurm == 1 && settings.vvvkaz == 1;
    // Disabling the page disables its children as well, so the right tested for the save button is
    // an additional condition and cannot enable the button on a disabled page.
    setEnabled(!setByTreasury && m_session.rights().write);
    m_save->setEnabled(m_session.rights().fullRightsPrefix);
    // Filling the controls from code does not call touch(), so the cancel button stays disabled
    // until the user changes something.
    m_cancel->setEnabled(false);
    showSettings();
}

void StandardPage::showSettings()
{
    const BaseSettings& settings = m_session.settings;
    for (const auto& [field, setting] : std::as_const(m_codes))
        field->setText(settings.*setting);
    for (const auto& [box, setting] : std::as_const(m_paths))
        box->setText(shownPath(resolveFolder(settings.*setting)));
    // An exclusive group refuses to uncheck its checked button. Without lifting that, a stored
    // value such as 0 would leave the option of the previous settings showing.
    for (const auto& [group, setting] : std::as_const(m_options)) {
        group->setExclusive(false); // a stored value may be none of the options
        for (QAbstractButton* option : group->buttons())
            option->setChecked(group->id(option) == settings.*setting);
        group->setExclusive(true);
    }
    for (const auto& [tick, setting] : std::as_const(m_switches))
        tick->setChecked(settings.*setting == 1);
    m_mail->setText(settings.vvvmail);
    m_mail->setReadOnly(settings.vvvurm == 1);
    m_lastYear->setText("База данных " + QString::number(m_session.workplace.grgod - 1) + " года");
    // Stored values 1 to 4 are the list places 0 to 3. A stored 0 gives -1, which shows an empty
    // box.
    m_buffer->setCurrentIndex(settings.vvvbuf - 1);
    m_journal->setChecked(settings.vvvgyr);
    // Comes last because it may untick boxes that the loop over the switches has just ticked.
    enableDepartmentTicks();
}

void StandardPage::touch()
{
    m_cancel->setEnabled(true);
    enableDepartmentTicks();
}

void StandardPage::enableDepartmentTicks()
{
    // A complete code has three digits, so "02" counts as missing. The ticks are also cleared
    // while the link is missing, and completing the code again enables them but does not bring
    // them back.
    const bool linked = m_session.settings.vvvrkr.size() == 3 && !m_session.settings.vvvbot.isEmpty();
    for (QCheckBox* tick : std::as_const(m_departmentTicks)) {
        tick->setEnabled(linked);
        tick->setChecked(linked && tick->isChecked());
    }
}

bool StandardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick || !isEnabled())
        return SettingsPage::eventFilter(watched, event);
    // A double click empties the buffer choice, which enteredSettings() then reads as 0. The popup
    // opened by the first click is closed first. touch() has to be called by hand because
    // setCurrentIndex() does not send activated, and returning true keeps the click from reaching
    // the box or its list.
    m_buffer->hidePopup();
    m_buffer->setCurrentIndex(-1);
    touch();
    return true;
}

BaseSettings StandardPage::enteredSettings() const
{
    // Starting from the session's settings brings in the codes and folders, which are already
    // there, and keeps the members that have no control on this page.
    BaseSettings settings = m_session.settings;
    for (const auto& [group, setting] : m_options) {
        // With no option checked the stored value stays: a vvvbud of 7 is shown as no choice and
        // is saved as 7 again.
        if (group->checkedButton())
            settings.*setting = group->checkedId();
    }
    // A switch knows only 1 and 0. Any other stored number is shown unticked and is written as 0
    // by the next save.
    for (const auto& [tick, setting] : m_switches)
        settings.*setting = tick->isChecked() ? 1 : 0;
    settings.vvvmail = m_mail->text().trimmed();
    settings.vvvbuf = m_buffer->currentIndex() + 1;
    settings.vvvgyr = m_journal->isChecked();
    return settings;
}

void StandardPage::save()
{
    if (!m_desktop.confirm("Запомнить стандартные установки?", "Запись")) {
        // Nothing is written; the codes and folders entered stay for the run, and there is nothing left to cancel.
        m_cancel->setEnabled(false);
        return;
    }
    const BaseSettings entered = enteredSettings();
    // Writing comes before the change of the session: if it throws, the session keeps its former
    // settings and the cancel button stays enabled.
    writeBaseSettings(m_session, entered);
    // The old settings are kept for the comparisons below. They hold for vvvbuf and vvvbud because
    // the controls of these two never write to the session themselves.
    const BaseSettings before = std::exchange(m_session.settings, entered);
    m_cancel->setEnabled(false);
    guarded(m_desktop, [&] {
        followRegistrationFolder();
        if (entered.vvvbuf != before.vvvbuf)
            prgbuf(m_session, "fset", "fset");
    });
    if (entered.vvvbud != before.vvvbud) {
        m_desktop.inform("Изменены глобальные параметры.\nВыполните запуск программы.");
        // The outcome is set before close(), so that it is in place by the time the form is being
        // closed.
        m_form.outcome.endsRun = true;
        m_form.close();
    }
}

// Makes the folder vvvobre the home of the list of bases, if that folder exists. A list already
// there is used as it is; only a missing one is copied from the present place. When there is
// neither a list nor anything to copy, baseListFolder keeps its value, so it is not pointed at a
// folder without planbas.dbf.
void StandardPage::followRegistrationFolder()
{
    const QString folder = resolveFolder(m_session.settings.vvvobre);
    if (!folderExists(folder))
        return;
    const QString list = folder + "planbas.dbf";
    if (!fileExists(list) && fileExists(m_session.folders.fplanbas()))
        copyTable(m_session.folders.fplanbas(), list);
    if (fileExists(list))
        m_session.folders.baseListFolder = folder;
}

void StandardPage::cancel()
{
    // activate() does the whole work: it reads the stored settings again, refills the controls and
    // disables the cancel button.
    if (m_desktop.confirm("Восстановить предыдущие значения для стандартных установок?", "Отмена"))
        activate();
}

void StandardPage::showMemoryFigures()
{
    const std::pair<MemoryFigure, const char*> figures[] = {
        {MemoryFigure::LoadPercent, " 1 - ПРОЦЕHТ ИСПОЛЬЗОВАHHОЙ ПАМЯТИ "},
        {MemoryFigure::PhysicalTotal, " 2 - РАЗМЕР ФИЗИЧЕСКОЙ ПАМЯТИ БАЙТ "},
        {MemoryFigure::PhysicalFree, " 3 - СВОБОД ФИЗИЧЕСКАЯ ПАМЯТЬ БАЙТ "},
        {MemoryFigure::VirtualTotal, " 4 - ВСЕГО ВИРТУАЛЬHОЙ ПАМЯТИ      "},
        {MemoryFigure::VirtualFree, " 5 - СВОБОДHО ВИРТУАЛЬHОЙ ПАМЯТИ   "}};
    QStringList lines;
    // The figure stands before its caption, so a load of 37 percent gives a line that starts with
    // "37 1 - ".
    for (const auto& [figure, caption] : figures)
        lines.append(QString::number(pam(figure)) + caption);
    m_desktop.inform(lines.join("\n\n"));
}

} // namespace kelmgz::shell
