#include "year_of_work.h"

#include "platform/files/file_system.h"
#include "shell/open_base.h"

namespace kelmgz::test {

using testing::ElementsAre;
using testing::IsEmpty;

YearOfWork::YearOfWork() = default;

ProgramRun& YearOfWork::restart()
{
    if (m_run) {
        m_run->program.realquit();
        settle();
        EXPECT_THAT(m_run->desktop.takeMessages(), IsEmpty());
    }
    m_user.reset();
    m_run.reset();
    m_run = std::make_unique<ProgramRun>(finance.folders.programFolder);
    return *m_run;
}

QStringList YearOfWork::stored(const QString& table, const QStringList& fields) const
{
    return readWithDbfread(m_run->session.tablePath(table), fields);
}

void YearOfWork::createTheBaseAtTheFirstStart()
{
    const QString folder = finance.folders.programFolder + 'g' + year() + '/';
    ProgramRun& first = restart();
    first.desktop.answer("База данных на " + year() + "г. не существует. Создать?", Answer::Yes);
    first.desktop.answer("Добавить в список базу данных " + folder + "gz_data.dbc?", Answer::Yes);
    first.held.next([](QWidget& settings) { EXPECT_EQ(settings.windowTitle(), "Стандартные установки"); });
    first.start();
    EXPECT_TRUE(first.program.hasEnded());
    EXPECT_THAT(first.desktop.takeMessages(),
                testing::Contains("База данных добавлена в общий список.\nВыполните запуск программы."));
    finance.folders.dataFolder = folder;
    EXPECT_TRUE(shell::isUsableContainer(folder + "gz_data.dbc"));

    ProgramRun& second = restart();
    second.start();
    EXPECT_THAT(second.window.windowTitle(), HasText("База данных " + folder + "gz_data.dbc"));
    EXPECT_EQ(second.session.folders.puth, folder);
    EXPECT_THAT(second.desktop.takeMessages(), IsEmpty());
    EXPECT_THAT(stored("gspved", {"kod"}), IsEmpty());
}

} // namespace kelmgz::test
