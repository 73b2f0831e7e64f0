#include "shell/ui/entry_points.h"

#include "classes/ui/bccolor.h"
#include "directories/registers/ui/register_browser.h"
#include "exchange/maintenance/year_base.h"
#include "shell/access/ui/fadm.h"
#include "shell/ui/program.h"
#include "workbench/ui/fgz.h"

namespace kelmgz::shell {

EntryPoints connectSubsystems(Program& program)
{
    Session& session = program.session();
    Workspace& workspace = program.workspace();
    EntryPoints entries;

    entries.gzmprbrw = [&](const QString& table, const QString& key, const QString& title) {
        directories::gzmprbrw(session, workspace, {.table = table, .pole = key, .title = title});
    };
    entries.fgz = [&] { workbench::fgz::open(session, workspace, program.colotlbo()); };
    entries.fadm = [&] { fadm(session, workspace); };
    entries.fset = [&] { program.showSettings(); };
    entries.gztpsozd = [&] {
        if (exchange::gztpsozd(session) == exchange::YearBase::NoPackage)
            program.realquit();
    };
    return entries;
}

} // namespace kelmgz::shell
