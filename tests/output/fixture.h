// A session whose folders are temporary, for the tests of spreadsheet output.
#pragma once

#include "base/session.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/scripted_desktop.h"
#include "support/spreadsheets.h"
#include "tools/print_templates.h"

namespace kelmgz::test {

class OutputTest : public testing::Test {
protected:
    OutputTest()
    {
        const auto made = [&](const char* name) { return resolveFolder(makeFolder(folder.path(name))); };
        session.folders = {folder.path(), made("work"), made("data"), made("admin")};
    }

    /// The workbook that was last handed to the spreadsheet.
    workbook::Workbook shown() const
    {
        return workbook::Workbook::load(desktop.documents.value(desktop.documents.size() - 1));
    }
    /// Leaves the marker with which a spreadsheet tells that it has a file of the work folder open.
    void holdOpen(const QString& name) const { folder.write("work/.~lock." + name + '#', {}); }

    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session{desktop};
};

} // namespace kelmgz::test
