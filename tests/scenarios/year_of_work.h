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

class YearOfWork : public testing::Test {
protected:
    YearOfWork();

    /// Starts the program once more on the finance body's folder.
    ProgramRun& restart();
    ProgramRun& run() { return *m_run; }
    /// The workbench that the checklist opened.
    WorkbenchUser& user() { return *m_user; }
    QString year() const { return QString::number(QDate::currentDate().year()); }
    /// The live rows of a table of the base as dbfread sees them.
    QStringList stored(const QString& table, const QStringList& fields) const;

    // The stages, in the order of the year.
    void createTheBaseAtTheFirstStart();
    void enterTheRegistersFromTheChecklist();
    void designTheScheme();
    void fillAndCalculateTheAssignment();
    void printTheAssignment();
    void approveTheAssignment();

    TestInstallation finance{StartingBase::None};

private:
    std::unique_ptr<ProgramRun> m_run;

protected:
    std::unique_ptr<WorkbenchUser> m_user;
};

} // namespace kelmgz::test
