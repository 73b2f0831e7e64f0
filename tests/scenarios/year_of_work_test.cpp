#include "year_of_work.h"

namespace kelmgz::test {

TEST_F(YearOfWork, FromAnEmptyProgramFolderToNextYearsBase)
{
    createTheBaseAtTheFirstStart();
    enterTheRegistersFromTheChecklist();
    designTheScheme();
    fillAndCalculateTheAssignment();
    printTheAssignment();
    approveTheAssignment();
    sendThePackageToTheInstitutionAndBack();
    seeTheValuesInTheIndicatorSummary();
    checkTheBase();
    changeTheStructure();
    makeNextYearsBaseAndCarryTheValuesOver();
}

} // namespace kelmgz::test
