#include "year_of_work.h"

#include "support/program/exchange_form.h"

namespace kelmgz::test {

using testing::Contains;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace {

const QStringList everything{"Check_12", "Check_10", "Check_4"};

} // namespace

void YearOfWork::sendThePackageToTheInstitutionAndBack()
{
    // The workbench is closed by its window's close button.
    user().window().parentWidget()->close();
    settle();
    m_user.reset();
    TemporaryFolder post;
    {
        ExchangeForm form(run());
        form.send(post.path(), everything);
    }
    const QString archive = post.path("01234567.zip");
    EXPECT_THAT(run().desktop.takeMessages(), Contains(HasText("01234567.zip")));

    TestInstallation school{StartingBase::None};
    std::unique_ptr<ProgramRun> schoolRun = startForTheFirstTime(school, "0001000101", "Школа № 1");
    {
        ExchangeForm form(*schoolRun);
        form.take(archive);
    }
    EXPECT_THAT(schoolRun->desktop.takeMessages(), Contains(HasText("Выполнена запись данных.")));

    // The rows arrive whole, with the act, and each side marks them: passed on here, received there.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString row = institution + '|' + service + '|' + scheme + '|';
    const QString planRow = institution + "||" + plan + '|';
    const QStringList sent{row + "1|3.0|10.05|30.15|12/1",   row + "2|2.0|100.5|201.0|12/1",
                           row + "3|5.0|110.55|231.15|12/1", planRow + "1|231.15|240.0|471.15|",
                           planRow + "2|100.0|110.5|210.5|", planRow + "3|331.15|350.5|681.65|"};
    const QStringList fields{"kod_org", "kod_gu", "kod_ku", "i_1", "n_3", "n_4", "n_5", "npu"};
    EXPECT_THAT(test::stored(*schoolRun, "gu_tab", fields), UnorderedElementsAreArray(sent));
    EXPECT_THAT(test::stored(*schoolRun, "gu_tab", {"postupil"}), testing::Each(today));
    EXPECT_THAT(stored("gu_tab", {"peredan"}), testing::Each(today));
    EXPECT_THAT(test::stored(*schoolRun, "gsporg", {"kod", "kod_ved", "kod_gu"}),
                ElementsAre(institution + '|' + department + '|' + service));

    // The school sends its assignment back; the finance body already holds those rows and takes the school's.
    TemporaryFolder back;
    // The received rows carry the day on which they were passed on, which is today here too.
    schoolRun->desktop.answer("Отменить экспорт данных?", Answer::No);
    {
        ExchangeForm form(*schoolRun);
        form.send(back.path(), everything);
    }
    EXPECT_THAT(schoolRun->desktop.takeMessages(), Contains(HasText("01000101.zip")));
    run().desktop.answer("Сохранить их?", Answer::No);
    {
        ExchangeForm form(run());
        form.take(back.path("01000101.zip"));
    }
    EXPECT_THAT(run().desktop.takeMessages(), Contains(HasText("Выполнена запись данных.")));
    EXPECT_THAT(stored("gu_tab", fields), UnorderedElementsAreArray(sent));
    EXPECT_THAT(stored("gu_tab", {"postupil"}), testing::Each(today));
}

} // namespace kelmgz::test
