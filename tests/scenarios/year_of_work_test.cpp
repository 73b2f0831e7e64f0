/*
 * Runs the stages as one ordered test, because each works on the program run, the workbench and
 * the base that the stages before it left behind.
 */
#include "year_of_work.h"

namespace kelmgz::test {

TEST_F(YearOfWork, FromAnEmptyProgramFolderToNextYearsBase)
{
    createTheBaseAtTheFirstStart();
    enterTheRegistersFromTheChecklist();
    designTheSchemes();
    fillAndCalculateTheAssignment();
    fillAndCalculateThePlan();
    printTheAssignment();
    approveTheAssignment();
    sendThePackageToTheInstitutionAndBack();
    seeTheValuesInTheIndicatorSummary();
    checkTheBase();
    changeTheStructure();
    makeNextYearsBaseAndCarryTheValuesOver();
}

} // namespace kelmgz::test
