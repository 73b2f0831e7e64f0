/*
 * Fills the table of functions through which the menu, the toolbar and start-up reach the other
 * subsystems. Almost nothing runs here: the entries are lambdas that act when called, with the
 * session, workspace and context help fetched from the program beforehand. Some also hand one
 * subsystem a callback into another, or end the program when a result demands it.
 */
#include "shell/ui/entry_points.h"

#include "classes/ui/bccolor.h"
#include "directories/registers/ui/register_browser.h"
#include "exchange/import/ui/document_import.h"
#include "exchange/maintenance/database_check.h"
#include "exchange/maintenance/structure_change.h"
#include "exchange/maintenance/ui/forgotten_services.h"
#include "exchange/maintenance/year_base.h"
#include "exchange/packages/ui/fgz_ie.h"
#include "shell/access/ui/fadm.h"
#include "shell/base_settings_file.h"
#include "shell/ui/context_help.h"
#include "shell/ui/fgz_nv.h"
#include "shell/ui/program.h"
#include "summaries/indicators/ui/fgz_svod.h"
#include "summaries/sheet/ui/fgz_sbor.h"
#include "workbench/ui/fgz.h"

namespace kelmgz::shell {

EntryPoints connectSubsystems(Program& program)
{
    // These refer to objects of the program, which must outlive the entries. Lambdas that are
    // locals of this function have to be captured by copy instead.
    Session& session = program.session();
    Workspace& workspace = program.workspace();
    EntryPoints entries;

    entries.gzmprbrw = [&](const QString& table, const QString& key, const QString& title) {
        directories::gzmprbrw(session, workspace, {.table = table, .pole = key, .title = title});
    };
    entries.fgz = [&] { workbench::fgz::open(session, workspace, program.colotlbo()); };
    using summaries::fgz_svod;
    entries.fgz_svod = [&] { fgz_svod::open(session, workspace, fgz_svod::Variant::Summary); };
    entries.fgz_sele = [&] { fgz_svod::open(session, workspace, fgz_svod::Variant::FreeQuery); };
    // The information sheet takes a document's rows as they stand and matches them by taxpayer number itself.
    entries.fgz_sbor = [&] {
        // The sheet calls back with its table, which is passed on to the import, so it needs no
        // knowledge of the exchange subsystem.
        summaries::fgz_sbor::open(session, workspace, [&](const Table& egrl) {
            return exchange::importDocument(session, workspace, exchange::ImportForm::Raw, &egrl);
        });
    };
    entries.fadm = [&] { fadm(session, workspace); };
    entries.fset = [&] { program.showSettings(); };
    // Reads the base's settings into the session again; the exchange form receives it as a
    // callback.
    const auto restored = [&] { session.settings = readBaseSettings(session); };
    entries.fgz_ie = [&, restored] { exchange::fgz_ie::open(session, workspace, restored); };
    entries.gztpsozd = [&] {
        if (exchange::gztpsozd(session) == exchange::YearBase::NoPackage)
            program.realquit();
    };
    // The check works without a window of its own: when it has forgotten services to show, it
    // calls back and the list appears in the workspace.
    const auto check = [&](exchange::CheckMode mode) {
        exchange::gzreorgd(session, mode, [&](const QList<exchange::ForgottenService>& services, const QString& title) {
            return exchange::showForgottenServices(workspace, services, title);
        });
    };
    // Copies check, a local that is gone when the entry runs.
    entries.gzreorgd = [=] { check(exchange::CheckMode::Interactive); };
    entries.gzreorgdSilent = [=] { check(exchange::CheckMode::Silent); };
    ContextHelp& help = program.contextHelp();
    entries.ihelp = [&help] { help.toggle(); };
    entries.help = [&help](const QString& key, QWidget* host) { help.toggle(key, host); };
    // entryPoints() is asked when the item runs. At this point the table is still being filled and
    // has not reached the program.
    entries.fgz_nv = [&] { fgz_nv::open(session, workspace, program.entryPoints()); };
    entries.chistka = [&] { exchange::chistka(session); };
    entries.gzpstruc = [&] {
        const exchange::StructureChange change = exchange::gzpstruc(session, workspace.lastKeyWasCtrlQ());
        if (change == exchange::StructureChange::ProgramMustEnd)
            program.realquit();
        // The developer looks over the rebuilt field catalogue.
        if (change == exchange::StructureChange::Changed && session.developerMode())
            directories::gzmprbrw(session, workspace,
                                  {.table = "imft", .pole = "tname+oname", .title = "Каталог полей"});
    };
    return entries;
}

} // namespace kelmgz::shell
