#include "year_of_work.h"

namespace kelmgz::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

void YearOfWork::fillAndCalculateTheAssignment()
{
    ProgramRun& program = run();
    click(find(program.window, "fgz_nv"), "fgz");
    WorkbenchUser user(program, WorkbenchUser::AlreadyOpen);
    user.choose(institution);
    user.open(service, scheme);
    user.click("Op_edit");
    user.click("Bcappebutton1");

    user.enter(0, "n_3", "3");
    user.enter(0, "n_4", "10,05");
    user.enter(1, "n_3", "2");
    user.enter(1, "n_4", "100.5");
    user.click("Bcdo");
    // 3 * 10.05 = 30.15, 2 * 100.5 = 201; the total adds the rows up.
    EXPECT_THAT(user.column("n_5"), ElementsAre("30.15", "201", "231.15"));
    user.click("Bcsavebutton1");
    EXPECT_THAT(program.desktop.takeNotices(), Contains("Запись выполнена"));
    EXPECT_THAT(stored("gu_tab", {"kod_org", "kod_gu", "kod_ku", "i_1", "n_3", "n_4", "n_5"}),
                ElementsAre(institution + '|' + service + '|' + scheme + "|1|3.0|10.05|30.15",
                            institution + '|' + service + '|' + scheme + "|2|2.0|100.5|201.0",
                            institution + '|' + service + '|' + scheme + "|3|5.0|110.55|231.15"));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
