// A finance body's year with the program, from an empty program folder to next year's base, done through the windows
// as its users do. Each stage is a step of its own, so that a failure names the step.
#pragma once

#include "support/program/running_program.h"
#include "support/program/workbench_user.h"

namespace kelmgz::test {

/// The registers that the year begins with, typed by hand.
inline const QString department = "901";
inline const QString institution = "0001000101";
inline const QString service = "11787";
/// The scheme that the department designs: quantity, price and their product, with a total row.
inline const QString scheme = "N_SM";
/// The institution's section of the plan: this year's and next year's receipts and their sum.
inline const QString plan = "P_PL";

/// The first start on a clean program folder, which creates the base of the current year with the requisites given,
/// and the start after it. Returns that second run.
std::unique_ptr<ProgramRun> startForTheFirstTime(TestInstallation& installation, const QString& inn,
                                                 const QString& name);

/// The live rows of a table of a run's base as dbfread sees them.
QStringList stored(const ProgramRun& run, const QString& table, const QStringList& fields);

/// Picks the code from the picker of a code list cell in the first row of a register that the checklist opens.
void pickIntoList(ProgramRun& program, const QString& item, const QString& field, const QString& code);

class YearOfWork : public testing::Test {
protected:
    ProgramRun& run() { return *m_run; }
    /// The workbench that the checklist opened.
    WorkbenchUser& user() { return *m_user; }
    QStringList stored(const QString& table, const QStringList& fields) const
    {
        return test::stored(*m_run, table, fields);
    }

    // The stages, in the order of the year.
    void createTheBaseAtTheFirstStart();
    void enterTheRegistersFromTheChecklist();
    void designTheSchemes();
    void fillAndCalculateTheAssignment();
    void fillAndCalculateThePlan();
    void printTheAssignment();
    void approveTheAssignment();
    void sendThePackageToTheInstitutionAndBack();
    void seeTheValuesInTheIndicatorSummary();
    void checkTheBase();
    void changeTheStructure();
    void makeNextYearsBaseAndCarryTheValuesOver();

    TestInstallation finance{StartingBase::None};
    std::unique_ptr<ProgramRun> m_run;
    std::unique_ptr<WorkbenchUser> m_user;
};

} // namespace kelmgz::test
