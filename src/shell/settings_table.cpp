/*
 * Keeps the one settings record of the program folder and carries it into the session and back. At
 * start the result of peekSettings() goes to prepareSettings(), which repairs or creates the
 * table, and applySettings() copies the resulting row into the session. Later changes go through
 * changeSettings(), which edits a copy in the present layout before it writes; rebuild() instead
 * replaces the whole file. readRequisites() and saveRequisites() move only the workplace's
 * details, and the reading side shares its fallbacks with the start.
 */
#include "shell/settings_table.h"

#include "base/registration.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "shell/base_list.h"
#include "shell/path_fields.h"

namespace kelmgz::shell {

namespace {

// The number of fields here also decides whether a file is older: peekSettings() compares counts,
// so a field added to this list makes prepareSettings() rebuild existing tables.
const Layout& settingsLayout()
{
    const auto text = Field::character;
    static const Layout layout{text("org", 240),          text("nrs", 20),
                               text("nomb", 3),           text("god", 4),
                               text("inn", 12),           text("ptbc", pathWidth),
                               text("parol", 10),         text("kpp", 15),
                               text("ptcp", pathWidth),   text("mess", 20),
                               text("otdel", 40),         text("mes", 2),
                               text("ptadm", pathWidth),  text("progrust", 50),
                               text("ptexe", 20),         Field::numeric("umol", 1),
                               text("arh", 20),           Field::numeric("ustvers", 1),
                               Field::numeric("tese", 1), text("ptbuh", pathWidth),
                               text("arm", 100),          text("ptstru", 60)};
    return layout;
}

QString settingsPath(const QString& programFolder)
{
    return resolvePath(programFolder + "tgmem.dbf");
}

/// An empty field means the full-rights code too, so a code that is too long for the field is left out.
void giveFullRights(Row& tgmem, const Session& session)
{
    const QString& code = session.installation.fullRightsCode;
    tgmem.set("parol", tgmem.fits("parol", code) ? code : QString());
}

/// Makes the folder, though not the folders above it, with an empty list of bases.
bool makeAdminFolder(const QString& folder)
{
    if (!folderExists(parentOf(folder)))
        return false;
    try {
        ensureBaseList(makeFolder(folder) + "planbas.dbf", parentOf(folder));
        return true;
    } catch (const FileError&) {
        // A folder that cannot be made does not stop the start; the callers then leave the stored
        // admin folder as it is.
        return false;
    }
}

QString adminFolderBeside(const QString& container)
{
    // For "/srv/gz2024/gz_data.dbc" the data folder is "/srv/gz2024/", its parent "/srv/", and the
    // result is the folder "ADM" in "/srv/".
    return resolveFolder(parentOf(folderOf(container)) + "ADM");
}

// Carries the old record over into a new file of the present layout. Fields that the old file
// lacked stay blank, and a file without a record gets a blank one.
void rebuild(const Session& session)
{
    const QString& programFolder = session.folders.dfoxus1;
    Row tgmem = readSettings(programFolder);
    tgmem.set("ustvers", 1);
    const QString container = resolvePath(tgmem.text("ptbc"));
    // makeAdminFolder() comes last in the condition because it writes to the disk: nothing is
    // created when a folder is already stored or the base path is not a full one.
    if (isFullPath(container) && tgmem.value("ptadm").isEmpty() && makeAdminFolder(adminFolderBeside(container))) {
        tgmem.set("ptadm", pathForTable(adminFolderBeside(container)));
        giveFullRights(tgmem, session);
    }
    TableBuilder builder(settingsPath(programFolder), settingsLayout());
    builder.append(tgmem);
    builder.commit();
}

/// Returns whether it has changed the settings.
bool findAdminFolder(const Session& session, const Row& stored)
{
    const QString& programFolder = session.folders.dfoxus1;
    const QString container = resolvePath(stored.text("ptbc"));
    const QString configured = resolveFolder(stored.text("ptadm"));
    // Without a full base path there is no place to derive the folder from, and a configured
    // folder that has its list of bases needs no replacement.
    if (!isFullPath(container) || (!configured.isEmpty() && fileExists(configured + "planbas.dbf")))
        return false;
    // A base inside the program folder shares the program's own "ADM"; with the program in
    // "/opt/p/", the container "/opt/p/base/gz_data.dbc" leads to "/opt/p/ADM". Any other base
    // gets the folder beside its data folder.
    const QString folder =
        pathBelow(programFolder, container) ? resolveFolder(programFolder + "ADM") : adminFolderBeside(container);
    if (!makeAdminFolder(folder))
        return false;
    changeSettings(programFolder, [&](Row& tgmem) {
        tgmem.set("ptadm", pathForTable(folder)).set("ustvers", 1);
        // A configured folder may only be out of reach today; that must not make the user an administrator, nor put
        // the workplace's own choices back to those of a new installation.
        if (configured.isEmpty() || tgmem.value("parol").isEmpty())
            giveFullRights(tgmem, session);
        if (configured.isEmpty())
            tgmem.set("arm", "").set("umol", 1);
    });
    return true;
}

/// Nothing when there is no file. A damaged one is reported and set aside.
StoredSettings readStoredSettings(const Session& session)
{
    const QString path = settingsPath(session.folders.dfoxus1);
    try {
        // With Reading::Reported a failure throws, so the optional that arrives here has a value
        // and may be dereferenced.
        return *peekSettings(session.folders.dfoxus1, Reading::Reported);
    } catch (const FileError& error) {
        // Only a damaged file is set aside. Other failures go on to the caller, so that a sound
        // table that is merely unavailable is not replaced by a blank one.
        if (error.kind() != FileError::Kind::Damaged)
            throw;
        movePath(path, withExtension(path, ".bak"));
        session.desktop.warn(error.message() + "\nУстановки будут созданы заново.", "Внимание!");
        return {};
    }
}

QString textOr(const Row& row, const char* field, const QString& fallback)
{
    return row.value(field).isEmpty() ? fallback : row.text(field).trimmed();
}

} // namespace

// The result tells three cases apart: no value when the table could not be read, a value without a
// row when there is no file or no record, and otherwise the row.
std::optional<StoredSettings> peekSettings(const QString& programFolder, Reading reading)
{
    const QString path = settingsPath(programFolder);
    try {
        if (!fileExists(path))
            return StoredSettings{};
        const Table tgmem = Table::open(path, Access::ReadOnly);
        return StoredSettings{tgmem.first(), tgmem.layout().count() < settingsLayout().count()};
    } catch (const Error&) {
        if (reading == Reading::Reported)
            throw;
        return {};
    }
}

// A file that exists but cannot be opened throws here. A blank row in its place would let
// changeSettings() write blanks over the stored values.
Row readSettings(const QString& programFolder)
{
    Row tgmem(settingsLayout());
    const QString path = settingsPath(programFolder);
    if (const auto stored = fileExists(path) ? Table::open(path, Access::ReadOnly).first() : std::nullopt)
        tgmem.copyFrom(*stored);
    return tgmem;
}

void changeSettings(const QString& programFolder, const std::function<void(Row&)>& change)
{
    const QString path = settingsPath(programFolder);
    Row changed = readSettings(programFolder);
    // The change works on a copy, so if it throws, no table has been created or altered.
    change(changed);
    if (!fileExists(path))
        Table::create(path, settingsLayout());
    // Has to run before the table is opened below: widening a field needs the file exclusively.
    makeRoomFor(path, changed);

    Table table = Table::open(path);
    if (const auto stored = table.first())
        table.modify(stored->recordNumber(), [&](Row& row) { row.copyFrom(changed); });
    else
        table.append(changed);
}

bool hasPerUserFolders(const std::optional<StoredSettings>& read)
{
    if (!read || !read->row)
        return false;
    // The row is copied into the present layout so that `tese` can be asked for even when an older
    // file has no such field.
    Row tgmem(settingsLayout());
    tgmem.copyFrom(*read->row);
    return tgmem.integer("tese") != 0;
}

Row prepareSettings(const Session& session, const std::optional<StoredSettings>& read)
{
    const QString& programFolder = session.folders.dfoxus1;
    // The table is read once; only a change makes it read again. A table that could not be read is tried once more,
    // and a damaged one is then reported.
    const StoredSettings stored = read ? *read : readStoredSettings(session);
    Row tgmem(settingsLayout());
    if (stored.row)
        tgmem.copyFrom(*stored.row);
    // A table brought to the present layout keeps its record, or has a blank one.
    bool changed = stored.isOlder;
    if (stored.isOlder) {
        rebuild(session);
        // Read again because rebuild() may have stored an admin folder, which findAdminFolder()
        // must see.
        tgmem = readSettings(programFolder);
    }
    // The call stands first so that it runs in any case; after `changed ||` it would be skipped
    // once the table had been rebuilt.
    changed = findAdminFolder(session, tgmem) || changed;
    // Reached with nothing stored and nothing made by the steps above, as in a new installation or
    // after a damaged table was set aside. A rebuilt table already has its record.
    if (!stored.row && !changed) {
        changeSettings(programFolder, [&](Row& made) {
            made.set("ptadm", pathForTable(programFolder + "adm/")).set("ustvers", 1).set("umol", 1);
            giveFullRights(made, session);
        });
        changed = true;
    }
    return changed ? readSettings(programFolder) : tgmem;
}

namespace {

void applyRequisites(Session& session, const Row& tgmem)
{
    Workplace& workplace = session.workplace;
    workplace.grinn = tgmem.text("inn");
    workplace.grim = tgmem.text("org");
    workplace.grarm = tgmem.text("arm");
    workplace.grparol = textOr(tgmem, "parol", session.installation.fullRightsCode);
    workplace.grotdel = textOr(tgmem, "otdel", otdel_s);
    workplace.grptstru = textOr(tgmem, "ptstru", "g0000.exe");
}

} // namespace

void applySettings(Session& session, const Row& tgmem)
{
    Workplace& workplace = session.workplace;
    // An empty year converts to 0, which enterBase() takes as no year and replaces by one from the
    // folder's name or the calendar.
    workplace.grgod = tgmem.text("god").toInt();
    applyRequisites(session, tgmem);
    workplace.grumol = tgmem.integer("umol") != 0;
    workplace.grtese = tgmem.integer("tese") != 0;

    const QString container = tgmem.text("ptbc");
    // An empty data folder stands for no base; tablesOfBase() then returns an empty list, for
    // example.
    session.folders.puth = isFullPath(container) ? resolveFolder(folderOf(container)) : QString();
    session.folders.puadm = resolveFolder(textOr(tgmem, "ptadm", session.folders.dfoxus1 + "adm"));
}

void readRequisites(Session& session)
{
    applyRequisites(session, readSettings(session.folders.dfoxus1));
}

void saveRequisites(const Session& session)
{
    session.requireWriteRight();
    const Workplace& workplace = session.workplace;
    changeSettings(session.folders.dfoxus1, [&](Row& tgmem) {
        tgmem.set("inn", workplace.grinn).set("org", workplace.grim).set("arm", workplace.grarm);
        tgmem.setCut("parol", workplace.grparol).set("otdel", workplace.grotdel).set("ptstru", workplace.grptstru);
    });
    // Comes after the write, so it is not reached when changeSettings() throws.
    enterTodaysUser(session);
}

} // namespace kelmgz::shell
