#include "shell/ui/settings/requisites_page.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/settings_table.h"

namespace kelmgz::shell {

RequisitesPage::RequisitesPage(SettingsContext& form)
    : SettingsPage(form)
{
    auto* rows = new QFormLayout;
    rows->setVerticalSpacing(10);
    rows->addRow("Полное  наименование заказчика услуг:", makeRequisite("grim", 240, &Workplace::grim));
    rows->addRow("ИНН", makeRequisite("grinn", 12, &Workplace::grinn));
    rows->addRow("Пароль", m_tparol = makeProtectedField("tparol", 15, &RequisitesPage::finishCode));
    rows->addRow("Учреждение Отдел", makeRequisite("totdel", 40, &Workplace::grotdel));
    rows->addRow("Структура базы", m_grptstru = makeProtectedField("grptstru", 60, &RequisitesPage::finishPackage));
    rows->addRow("Наименование АРМ", makeRequisite("grarm", 100, &Workplace::grarm));
    m_tparol->setEchoMode(QLineEdit::Password);

    m_save = makeButton("saveRequisites", "save", "Сохранить", [this] {
        saveRequisites(m_session);
        activate();
        m_desktop.notice("Запись выполнена");
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addStretch();
    layout->addLayout(buttonRow({m_save, makeButton("cancelRequisites", "undo", "Отменить", [this] { cancel(); })}));
}

QLineEdit* RequisitesPage::makeRequisite(const QString& name, int length, Requisite requisite)
{
    QLineEdit* field = makeField(name, length);
    connect(field, &QLineEdit::textEdited, this,
            [=, this](const QString& text) { m_session.workplace.*requisite = text.trimmed(); });
    m_requisites.append({field, requisite});
    return field;
}

QLineEdit* RequisitesPage::makeProtectedField(const QString& name, int length, void (RequisitesPage::*finish)(bool))
{
    auto* field = new QLineEdit(this); // unlike other fields it keeps the cursor when it is full
    field->setObjectName(name);
    field->setMaxLength(length);
    protect(field, std::bind_front(finish, this));
    return field;
}

void RequisitesPage::activate()
{
    m_couldChangeWorkplace = m_form.mayChangeWorkplace;
    showRequisites();
}

void RequisitesPage::showRequisites()
{
    const bool writes = m_session.rights().write;
    for (const auto& [field, requisite] : std::as_const(m_requisites)) {
        field->setText(m_session.workplace.*requisite);
        field->setEnabled(writes);
    }
    m_tparol->setText(m_session.workplace.grparol);
    m_grptstru->setText(m_session.workplace.grptstru);
    m_grptstru->setEnabled(writes);
    m_save->setEnabled(writes);
}

void RequisitesPage::finishCode(bool byCtrlW)
{
    const QString code = m_tparol->text().trimmed();
    if (code == m_session.workplace.grparol)
        return;
    // An empty code would mean full rights at the next start, and any unknown one may enter data. So the read-only code
    // gives way only to one that the user must really know.
    const Rights wanted = Rights::of(code, m_session.installation);
    const bool accepted = byCtrlW && !code.isEmpty() && (m_form.mayChangeWorkplace || wanted.changeStructure);
    if (accepted) {
        m_session.workplace.grparol = code;
        m_form.mayChangeWorkplace = true;
    }
    showRequisites();
    if (!accepted)
        m_desktop.noticeAndWait("Пароль не изменён.Ошибка доступа.Нажмите -Enter.");
}

void RequisitesPage::finishPackage(bool byCtrlW)
{
    const QString name = m_grptstru->text().trimmed();
    const QString& programFolder = m_session.folders.dfoxus1;
    if (name == m_session.workplace.grptstru)
        return;
    if (byCtrlW && name == fileNameOf(name) && fileExists(programFolder + name)) {
        m_session.workplace.grptstru = nameFromCode(name);
        return;
    }
    showRequisites();
    if (byCtrlW) {
        m_desktop.noticeAndWait("В папке " + shownPath(programFolder) + " нет файла структуры.Нажмите -Enter.");
    } else {
        m_desktop.noticeAndWait("Файл структуры не изменён.Ошибка доступа.Нажмите -Enter.");
        m_grptstru->setFocus();
    }
}

void RequisitesPage::cancel()
{
    // What the page held when it was shown may itself be unsaved, after a trip to another page.
    const QString code = m_session.workplace.grparol;
    readRequisites(m_session);
    m_form.mayChangeWorkplace = m_couldChangeWorkplace;
    // A code that may not change the workplace gives way only to a code typed with Ctrl+W, not to a stored one.
    if (!m_form.mayChangeWorkplace)
        m_session.workplace.grparol = code;
    showRequisites();
}

} // namespace kelmgz::shell
