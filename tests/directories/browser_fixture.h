// Opening registers of an empty base in the directory browser.
#pragma once

#include "directories/registers/ui/register_browser.h"
#include "support/program/empty_base.h"

namespace kelmgz::test {

class BrowserTest : public EmptyBaseTest {
protected:
    using Steps = std::function<void(formgrid& grid)>;

    /// What the user does in the next view that opens.
    void inNextView(const Steps& steps)
    {
        held.next([steps](QWidget& view) { steps(gridOf(view)); });
    }
    /// In the next picker, double-clicks the row with that text in that column.
    void pickNext(const QString& text, const QString& field = "kod");

    directories::BrowseResult browse(const QString& name, const Steps& steps, directories::BrowseRequest request = {});

    /// A scheme with three columns; its template, when it has one, holds one row named `templateRow`.
    Row addScheme(const FieldValues& values, const QString& templateRow = {}, const QString& name = "gspku");
    QStringList templateRows(const QString& path, const QStringList& fields = {"c_2"}) const;
};

} // namespace kelmgz::test
