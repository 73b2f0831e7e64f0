/*
 * Takes an installation through its first start, which needs two runs of the program. The first
 * creates the year's base, has its requisites filled in and ends by itself; the second opens that
 * base and is handed to the caller. Answers and the callback for the settings window are queued
 * before start, since the questions come up while it runs.
 */
#include "year_of_work.h"

#include "shell/open_base.h"

#include <QLineEdit>

namespace kelmgz::test {

using testing::Contains;
using testing::IsEmpty;

namespace {

// A failed ASSERT_EQ leaves just this helper, and the first start goes on without the requisites.
void fillTheRequisites(ProgramRun& run, QWidget& settings, const QString& inn, const QString& name)
{
    ASSERT_EQ(settings.windowTitle(), "Стандартные установки");
    openTab(settings, 2);
    fill(settings, "grinn", inn);
    fill(settings, "grim", name);
    click(settings, "saveRequisites");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Запись выполнена"));
}

} // namespace

std::unique_ptr<ProgramRun> startForTheFirstTime(TestInstallation& installation, const QString& inn,
                                                 const QString& name)
{
    const QString year = QString::number(QDate::currentDate().year());
    const QString folder = installation.folders.programFolder + 'g' + year + '/';
    {
        // The block destroys the first run before the second one opens the same program folder.
        ProgramRun first(installation.folders.programFolder);
        first.desktop.answer("База данных на " + year + "г. не существует. Создать?", Answer::Yes);
        first.desktop.answer("Добавить в список базу данных " + folder + "gz_data.dbc?", Answer::Yes);
        first.held.next([&](QWidget& settings) { fillTheRequisites(first, settings, inn, name); });
        first.start();
        EXPECT_TRUE(first.program.hasEnded());
        EXPECT_THAT(first.desktop.takeMessages(),
                    Contains("База данных добавлена в общий список.\nВыполните запуск программы."));
    }
    // From here on the installation points at the new base, for example the program folder plus
    // "g2030/" in 2030.
    installation.folders.dataFolder = folder;
    ScriptedDesktop opener;
    EXPECT_TRUE(shell::isUsableContainer(folder + "gz_data.dbc", opener));

    auto next = std::make_unique<ProgramRun>(installation.folders.programFolder);
    next->start();
    EXPECT_THAT(next->window.windowTitle(), HasText("База данных " + folder + "gz_data.dbc"));
    EXPECT_EQ(next->session.folders.puth, folder);
    EXPECT_EQ(next->session.workplace.grinn, inn);
    EXPECT_THAT(next->desktop.takeMessages(), IsEmpty());
    return next;
}

QStringList stored(const ProgramRun& run, const QString& table, const QStringList& fields)
{
    // The rows are read from the table's file with dbfread, so a check sees what was written and
    // not what a window shows. The fields of a row come joined by '|'.
    return readWithDbfread(run.session.tablePath(table), fields);
}

void YearOfWork::createTheBaseAtTheFirstStart()
{
    m_run = startForTheFirstTime(finance, "7701234567", "Финансовое управление администрации города");
    EXPECT_THAT(stored("gspved", {"kod"}), IsEmpty());
}

} // namespace kelmgz::test
