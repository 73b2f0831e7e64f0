/*
 * Builds the menu bar once, pad by pad, and afterwards only switches its items on and off.
 * addSubmenu and addItem record the usable items with their lock rules, and refresh applies these
 * rules at the end of construction and at each change of the lock level. Choices that have a
 * handler run through the context help, which is told the pad they came from. Handlers are taken
 * from the entry points during construction, so the subsystems must be connected before the menu
 * is made.
 */
#include "shell/ui/menu_gz.h"

#include "shell/ui/accessories.h"
#include "shell/ui/context_help.h"
#include "shell/ui/program.h"

#include <QApplication>
#include <QKeyEvent>

namespace kelmgz::shell {

namespace {

const char* const referenceData = "Нормативно-справочная информация.";
const char* const okved = "Общероссийский классификатор видов экономической деятельности.";

/// Every field, grid and text box knows the standard keys, so a command of the edit menu is just that key.
void pressInFocus(const QWidget& window, QKeySequence::StandardKey command)
{
    // Only the first combination of the platform's binding is sent; for Copy on Windows that is
    // Ctrl+C.
    const QKeyCombination key = QKeySequence(command)[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    // A window remembers its focus widget while a menu has the keyboard, so the key reaches the
    // field that was in use before the menu opened. sendEvent delivers at once, which is why an
    // event on the stack will do.
    if (QWidget* focus = window.focusWidget())
        QApplication::sendEvent(focus, &press);
}

} // namespace

menu_gz::menu_gz(Program& program, Accessories& accessories, const QStringList& tables)
    : m_program(program)
    , m_session(program.session())
{
    addRegisterPad(tables);
    // This item lies directly on the bar, so padOf returns its own name, `fgz`, as the pad.
    addItem(this, "fgz", "&2 ФОРМИРОВАНИЕ  {gmuz1} и ПФХД", "Оперативная информация", Locked::UnlessFree,
            program.entryPoints().fgz);
    addOutputPad();
    addServicePad();
    addEditPad();
    addStandardPads(accessories);
    setCornerWidget(accessories.clockFace());

    connect(&m_session.blokirovka, &LockLevel::changed, this, &menu_gz::refresh);
    // The signal tells only of later changes, so the present level is applied here. It must follow
    // the pads, because they fill m_lockable.
    refresh();
}

void menu_gz::addRegisterPad(const QStringList& tables)
{
    QMenu* pad = addSubmenu(this, "mynci", "&1 НСИ", referenceData, Locked::WhenBusy);
    // The digit of an item picks it, as in the other pads.
    addRegisters(
        pad, {{"  &1Схема формирования {gmuz1} и ПФХД", "gspfgz", "ur1+ur2+ur3+ur4+ur5+ur6+ur7+ur8+ur9",
               "СХЕМА  {gmuz1} и ПФХД.", referenceData},
              {"  &2 Реестр {gmuz} услуг (работ)", "gspgu", "kod", "РЕЕСТР {gmuz_u} УСЛУГ (РАБОТ).", referenceData}});

    QMenu* forServices = addSubmenu(pad, "serviceClassifiers", " вспомогательные классификаторы", {}, Locked::WhenBusy);
    addRegisters(forServices, {{"- единицы измерения", "gspedizm", "kod", "ЕДИНИЦЫ ИЗМЕРЕНИЯ."},
                               {"- источники финансирования", "gspif", "kod", "ИСТОЧНИКИ ФИНАНСИРОВАНИЯ."},
                               {"- виды услуг (работ)", "gspvid", "kod", "ВИДЫ УСЛУГ (РАБОТ)."},
                               {"- составляющие услуги (работы)", "gspsu", "kod", "СОСТАВЛЯЮЩИЕ УСЛУГ (РАБОТ)."}});
    // A call of addRegisters has one lock rule for its whole list, so a register with a different
    // rule needs a call of its own.
    addRegisters(forServices,
                 {{"- cферы применения услуг (работ)", "gspsfr", "kod", "СФЕРЫ ПРИМЕНЕНИЯ УСЛУГ (РАБОТ)."}},
                 Locked::Never);
    pad->addSeparator();

    addRegisters(pad,
                 {{"  &3 Органы исполнительной власти (ГРБС).", "gspved", "kod", "ОРГАНЫ ИСПОЛНИТЕЛЬНОЙ ВЛАСТИ (ГРБС).",
                   referenceData},
                  {"  &4 Реестр {gmuz} учреждений", "gsporg", "kod", "РЕЕСТР {gmuz_u} УЧРЕЖДЕНИЙ.", referenceData}});
    addRegisters(addSubmenu(pad, "institutionClassifiers", " вспомогательные классификаторы", {}, Locked::WhenBusy),
                 {{"- типы учреждений", "gsptip", "kod", "ТИПЫ УЧРЕЖДЕНИЙ."},
                  {"- группы учреждений", "gspgru", "kod_ved+kod", "ГРУППЫ УЧРЕЖДЕНИЙ."}});
    pad->addSeparator();

    addRegisters(
        pad, {{"  &5 Категории потребителей  услуг (работ)", "gspkp", "kod",
               "КАТЕГОРИИ ПОТРЕБИТЕЛЕЙ {gmuz_u} УСЛУГ (РАБОТ).", referenceData},
              {"  &6 Схемы таблиц для формирования {gmuz1} и ПФХД", "gspku", "kod+kod_ved+kod_gru+kod_org",
               "СХЕМЫ ТАБЛИЦ ДЛЯ ФОРМИРОВАНИЯ {gmuz1} и ПФХД", referenceData},
              {" &7 Перечень НПА", "gspnpa", "kod+kod_gru+kod_ved", "ПЕРЕЧЕНЬ НПА ДЛЯ {gmuz_u} УСЛУГ.", referenceData},
              {" &8 ОКВЭД", "gspokved", "kod", okved, okved}});
    QMenu* lists =
        addSubmenu(pad, "serviceLists", " &9 Перечни услуг и работ", "Перечни услуг и работ", Locked::WhenBusy);
    addRegisters(addSubmenu(lists, "departmentalLists", " - ведомственные перечни муниципальные", {}, Locked::WhenBusy),
                 departmentalLists(tables));
    addRegisters(addSubmenu(lists, "basicLists", " - базовые перечни федеральные", {}, Locked::WhenBusy), basicLists());
}

void menu_gz::addOutputPad()
{
    const EntryPoints& entries = m_program.entryPoints();
    QMenu* pad = addSubmenu(this, "outputPad", "&3 ВЫХОДНЫЕ ФОРМЫ", "Справки, ведомости, сведения", Locked::UnlessFree);
    addItem(pad, "fgz_svod", "&1 СПРАВКИ И СВОДЫ", {}, Locked::UnlessFree, entries.fgz_svod);
    addItem(pad, "fgz_sele", "&2 ПРОИЗВОЛЬНЫЕ ЗАПРОСЫ", {}, Locked::UnlessFree, entries.fgz_sele);
    addItem(pad, "fgz_sbor", "&3 СВЕДЕНИЯ", {}, Locked::UnlessFree, entries.fgz_sbor);
}

void menu_gz::addServicePad()
{
    const EntryPoints& entries = m_program.entryPoints();
    // The pad has a milder rule than most of its items. At Busy it still opens, so the exit can be
    // chosen, while the items under UnlessFree and WhenBusy are disabled.
    QMenu* pad = addSubmenu(this, "myservic", "&4 СЕРВИС", "Программы обслуживания данных.", Locked::UnderWorkingForm);
    addItem(pad, "realquit", "&1 Выход", "Завершение работы", Locked::Never, [this] { m_program.realquit(); });
    pad->addSeparator();
    addItem(pad, "chistka", "&2 Чистка временных файлов", "Удаление рабочих файлов.", Locked::UnlessFree,
            entries.chistka);
    addItem(pad, "gzreorgd", "&3 Проверка базы данных и таблиц",
            "Реорганизация базы данных. Освобождение от удалённых записей.", Locked::UnlessFree, entries.gzreorgd);
    addItem(pad, "gzpstruc", "&4 Корректировка структуры базы данных", "Изменение структуры базы данных",
            Locked::UnlessFree, entries.gzpstruc);
    addItem(pad, "gztpsozd", "&5 Создание базы на следующий год", "Создание базы данных на следующий год.",
            Locked::UnlessFree, entries.gztpsozd);
    pad->addSeparator();
    addRegisters(pad, {{"&6 Базовые  схемы таблиц", "gspbas", "kod", "БАЗОВЫЕ СХЕМЫ ТАБЛИЦ"}});
    addItem(pad, "fgz_nv", "&7 Начальный ввод данных", {}, Locked::WhenBusy, entries.fgz_nv);
    addRegisters(pad, {{"&8 Установки принтера. Подписи под документами.", "ustprint", "shablon+kod_org",
                        "Установки принтера. Подписи под документами."}});
}

void menu_gz::addEditPad()
{
    const std::pair<const char*, QKeySequence::StandardKey> commands[] = {
        {"Отменить", QKeySequence::Undo},  {"Повторить", QKeySequence::Redo},
        {"Вырезать", QKeySequence::Cut},   {"Копировать", QKeySequence::Copy},
        {"Вставить", QKeySequence::Paste}, {"Выделить всё", QKeySequence::SelectAll},
        {"Найти...", QKeySequence::Find}};
    QMenu* pad = addMenu("Правка");
    for (const auto& [prompt, key] : commands) {
        // QMenu shows the text after the tab in the shortcut column without making a shortcut of
        // it. The key typed by hand therefore still goes to the focused field and is not caught by
        // the menu.
        addItem(pad, {}, QString(prompt) + '\t' + QKeySequence(key).toString(), {}, Locked::Never,
                [this, command = key] { pressInFocus(*window(), command); });
    }
}

void menu_gz::addStandardPads(Accessories& accessories)
{
    QMenu* view = addMenu("Представление");
    addSwitch(view, "rbold", "Полужирный шрифт в таблицах", "Alt+B", m_session.rbold);
    addSwitch(view, "rlast", "Запоминать вид таблиц", "Alt+L", m_session.rlast);

    QMenu* tools = addMenu("Сервис");
    addSwitch(tools, "rconfirm", "Подтверждать ввод клавишей Enter", "Alt+Z", m_session.rconfirm);
    tools->addSeparator();
    // The handler holds a reference to `accessories`, not a copy, so that object must live as long
    // as the menu can be used.
    addItem(tools, {}, "Ежедневник", {}, Locked::Never, [&] { accessories.toggleCalendar(); });
    addItem(tools, {}, "Калькулятор", {}, Locked::Never, [&] { accessories.toggleCalculator(); });

    QMenu* file = addMenu("Файл");
    addItem(file, "closeWindow", "Закрыть окно\tCtrl+F4", {}, Locked::Never, [this] {
        // The active window is looked up when the item is chosen. With no window open the choice
        // does nothing.
        if (QWidget* active = m_program.workspace().activeWindow())
            active->close();
    });
    // This sends a close event to the main window, which Program::eventFilter can refuse while a
    // form is open. The exit in the service pad calls realquit directly and is not refused.
    addItem(file, "closeProgram", "Выход", {}, Locked::Never, [this] { window()->close(); });
}

QMenu* menu_gz::addSubmenu(QWidget* parent, const QString& name, const QString& prompt, const QString& statusText,
                           Locked locked)
{
    auto* menu = new QMenu(prompt, parent);
    // The menu's own action carries the name, the status text and the lock rule: padOf reads the
    // name from it, and disabling it shuts off the whole submenu. Unlike addItem, this method does
    // not pass the prompt through `worded`, so a mark such as `{gmuz1}` would be shown as it
    // stands.
    QAction* item = menu->menuAction();
    item->setObjectName(name);
    item->setStatusTip(statusText);
    parent->addAction(item);
    m_lockable.append({item, locked});
    return menu;
}

QAction* menu_gz::addItem(QWidget* parent, const QString& name, const QString& prompt, const QString& statusText,
                          Locked locked, Handler handler)
{
    // An empty handler must stay empty. Wrapped, it would count as a callable one, and an item
    // with nothing behind it would look usable. The pad is worked out now and stored with the
    // handler, so `parent` must already hang under the bar.
    if (handler) {
        handler = [this, pad = padOf(parent, name), handler = std::move(handler)] {
            m_program.contextHelp().runMenuChoice(pad, handler);
        };
    }
    QAction* item =
        action(m_session.desktop, parent, name, {}, worded(prompt, m_session.wording()), std::move(handler));
    item->setStatusTip(statusText);
    parent->addAction(item);
    // refresh sets the listed items both ways, so an item that was made disabled is left out;
    // otherwise the first refresh would enable it.
    if (item->isEnabled())
        m_lockable.append({item, locked});
    return item;
}

void menu_gz::addRegisters(QMenu* menu, const QList<MenuRegister>& registers, Locked locked)
{
    const auto& browse = m_program.entryPoints().gzmprbrw;
    for (const MenuRegister& item : registers) {
        // `browse` is held by reference into the program's entry points, while `item` is copied
        // because the list may be a temporary. The title is worded at each choice and follows the
        // current wording, whereas the prompt keeps that of construction.
        const Handler open = [this, &browse, item] {
            browse(item.table, item.key, worded(item.title, m_session.wording()));
        };
        addItem(menu, item.table, item.prompt, item.statusText, locked, browse ? open : Handler());
    }
}

// Climbs from the item's parent to the menu whose parent is the bar. For `gspedizm` the walk goes
// from `serviceClassifiers` to `mynci`, and `mynci` is returned. Pads made with addMenu, such as
// the edit pad, have no object name and give an empty string.
QString menu_gz::padOf(const QWidget* parent, const QString& name) const
{
    if (parent == this)
        return name;
    while (parent && parent->parentWidget() != this)
        parent = parent->parentWidget();
    const auto* menu = qobject_cast<const QMenu*>(parent);
    return menu ? menu->menuAction()->objectName() : QString();
}

void menu_gz::addSwitch(QMenu* menu, const QString& name, const QString& prompt, const char* key, RunSwitch& runSwitch)
{
    QAction* item = addItem(menu, name, prompt, {}, Locked::Never, [&runSwitch] { runSwitch.toggle(); });
    item->setShortcut(QKeySequence(key));
    item->setCheckable(true);
    item->setChecked(runSwitch.isOn());
    // The check mark follows the switch itself, so a change made elsewhere shows here too. The
    // switch must outlive the handler, which refers to it.
    connect(&runSwitch, &RunSwitch::changed, item, &QAction::setChecked);
}

void menu_gz::refresh()
{
    const LockLevel::Level level = m_session.blokirovka.level();
    for (const auto& [item, locked] : std::as_const(m_lockable)) {
        // The rules are not steps on one scale. At Busy, WhenBusy and UnlessFree disable an item,
        // but UnderWorkingForm does not. At WorkingForm, UnderWorkingForm and UnlessFree disable
        // it, but WhenBusy does not. An item under Never is enabled at every level.
        item->setDisabled((locked == Locked::UnderWorkingForm && level == LockLevel::WorkingForm)
                          || (locked == Locked::WhenBusy && level == LockLevel::Busy)
                          || (locked == Locked::UnlessFree && level != LockLevel::Free));
    }
}

} // namespace kelmgz::shell
