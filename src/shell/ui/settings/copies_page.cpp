#include "shell/ui/settings/copies_page.h"

#include "base/container.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/base_copies.h"
#include "shell/base_settings_file.h"
#include "shell/ui/settings/settings_grid.h"

#include <QRadioButton>

namespace kelmgz::shell {

CopiesPage::CopiesPage(SettingsContext& form)
    : SettingsPage(form)
    , m_copyOption(makeOption("copyOption", "Копирование базы данных", [this] { offerCopy(); }))
    , m_restoreOption(makeOption("restoreOption", "Восстановление базы банных", [this] { offerRestore(); }))
    , m_path(new QLineEdit(this))
{
    m_path->setObjectName("copyPath");
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(makeButton("browseCopy", "folder", "Обзор", [this] { browse(); }));
    pathRow->addWidget(m_run = toolButton(m_desktop, this, "runCopy", "archive", {}, [this] { run(); }));
    m_run->setIconSize({28, 28});

    m_copies = new SettingsGrid(m_session, 4, this);
    QSizePolicy keepsItsPlace = m_copies->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_copies->setSizePolicy(keepsItsPlace);
    connect(m_copies, &formgrid::currentChanged, this, [this] {
        if (const std::optional<Row> row = m_copies->currentRow())
            m_path->setText(shownPath(row->text("im")));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_copyOption);
    layout->addWidget(m_restoreOption);
    layout->addLayout(pathRow);
    layout->addWidget(m_copies, 1);
    layout->addLayout(makeDailySwitches());
}

QRadioButton* CopiesPage::makeOption(const QString& name, const QString& text, Handler handler)
{
    auto* option = new QRadioButton(text, this);
    option->setObjectName(name);
    connect(option, &QRadioButton::clicked, this, guard(m_desktop, std::move(handler)));
    return option;
}

QLayout* CopiesPage::makeDailySwitches()
{
    auto* layout = new QVBoxLayout;
    const auto addSwitch = [&](const QString& name, const QString& text, bool& value) {
        QCheckBox* tick = makeTick(name, text, [&value](bool on) { value = on; });
        tick->setChecked(value);
        layout->addWidget(tick);
    };
    addSwitch("egd_cop", "Исключить ежедневное копирование", m_session.egd_cop);
    addSwitch("egd_pro", "Исключить ежедневную проверку БД", m_session.egd_pro);
    QPushButton* save = makeButton("saveSwitches", "save", "Сохранить", [this] {
        writeDailySwitches(m_session);
        m_desktop.notice("Запись выполнена");
    });
    onRightClick(m_desktop, save, [this] { eraseDailySwitches(m_session); });
    layout->addLayout(buttonRow({save}));
    return layout;
}

void CopiesPage::activate()
{
    m_restoreOption->setEnabled(m_session.rights().write);
    offerCopy();
    if (folderExists(m_session.folders.puth))
        makeFolder(m_path->text());
}

void CopiesPage::offerCopy()
{
    m_copyOption->setChecked(true);
    m_copies->unbind();
    m_copies->hide();
    m_path->setText(m_session.folders.puth.isEmpty() ? QString()
                                                     : shownPath(resolveFolder(m_session.folders.puth + "Copy")));
    m_run->setIcon(icon("archive"));
    m_run->setToolTip("Создать архивную копию");
}

void CopiesPage::offerRestore()
{
    m_path->clear();
    m_run->setIcon(icon("restore"));
    m_run->setToolTip("Восстановить базу данных");
    GridColumn path{.field = "im", .caption = "Путь", .width = 620};
    m_copies->showTable(listCopies(m_session), {showAsPath(path),
                                                {.field = "dat", .caption = "Дата", .width = 100},
                                                {.field = "tim", .caption = "Время", .width = 95}});
    m_copies->show();
}

void CopiesPage::browse()
{
    const QString start = m_path->text().trimmed().isEmpty() ? m_session.folders.puth : m_path->text();
    if (m_copyOption->isChecked()) {
        m_path->setText(shownPath(m_desktop.chooseFolder({"Выберите путь", start})));
        return;
    }
    const QString archive = m_desktop.chooseFile({"Выбор архива для восстановления..", start, "Архивы (*.zip)"});
    if (!archive.isEmpty()) {
        const RecordNumber record = addCopy(*m_copies->table(), archive);
        m_copies->model().reload();
        m_copies->moveToRecord(record);
    }
    m_path->setText(shownPath(archive));
}

void CopiesPage::run()
{
    const QString path = resolvePath(m_path->text());
    if (path.isEmpty())
        return;
    if (m_copyOption->isChecked()) {
        copyBase(m_session, resolveFolder(path));
        return;
    }
    guarded(m_desktop, [&] { restore(path); });
    offerCopy();
}

void CopiesPage::restore(const QString& archive)
{
    if (!m_desktop.confirm("Восстановить базу данных из архивной копии?", "Внимание!"))
        return;
    if (!hasBase(m_session.folders.puth))
        m_desktop.stop("Не выбрана база данных.", {});
    else if (m_desktop.confirm("Вы выбрали ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ из файла    " + shownPath(archive),
                               "Продолжить?"))
        restoreBase(m_session, archive);
}

} // namespace kelmgz::shell
