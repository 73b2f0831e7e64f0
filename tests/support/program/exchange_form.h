// Working in the exchange form of a running program as a user does.
#pragma once

#include "support/program/running_program.h"

#include <QPointer>

namespace kelmgz::test {

/// The exchange form, opened from the main toolbar and closed with its window.
class ExchangeForm {
public:
    explicit ExchangeForm(ProgramRun& run);
    ~ExchangeForm();

    QWidget& window() const { return *m_form; }
    /// 0 is the page of import, 1 that of export.
    void openPage(int page) { openTab(*m_form, page, "Pageframe1"); }
    /// Chooses the exchange folder of the open page.
    void chooseFolder(const QString& folder);
    /// Ticks the kinds of data ("Check_12" the assignments, "Check_10" cost tables, "Check_4" plans), lists them and
    /// writes the package of every institution into the folder.
    void send(const QString& folder, const QStringList& kinds = {"Check_12"});
    /// Reads a package from its folder and merges it.
    void take(const QString& archive);

private:
    ProgramRun& m_run;
    QPointer<QWidget> m_form;
};

} // namespace kelmgz::test
