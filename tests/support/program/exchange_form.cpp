/*
 * Drives the exchange form through its own controls, with dialog answers queued on the run's
 * scripted desktop before the click that asks for them.
 */
#include "support/program/exchange_form.h"

#include "platform/files/paths.h"

namespace kelmgz::test {

ExchangeForm::ExchangeForm(ProgramRun& run)
    : m_run(run)
{
    run.click("bcmailbutton1");
    m_form = &find<QWidget>(*run.workspace.mainWindow().centralWidget(), "fgz_ie");
}

ExchangeForm::~ExchangeForm()
{
    // The pointer turns null once the form is deleted, so a test may close the window itself.
    if (m_form && !m_run.program.hasEnded()) {
        m_form->parentWidget()->close();
        settle();
    }
}

void ExchangeForm::chooseFolder(const QString& folder)
{
    m_run.desktop.choose(folder);
    click(*m_form, "Bcpoisk");
}

void ExchangeForm::send(const QString& folder, const QStringList& kinds)
{
    for (const QString& kind : kinds)
        click(*m_form, kind);
    chooseFolder(folder);
    click(*m_form, "bcspisok");
    click(*m_form, "bcmail");
}

void ExchangeForm::take(const QString& archive)
{
    openPage(0);
    chooseFolder(folderOf(archive));
    // Queued only after the folder's click, because the desktop hands out paths in order.
    m_run.desktop.choose(archive);
    click(*m_form, "bcmail");
    click(*m_form, "Bcsave");
}

} // namespace kelmgz::test
