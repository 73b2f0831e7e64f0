/*
 * Sets up small bases, each ready for one change that spans several files, and reads a base back
 * as text so that states can be compared. The ChangingBase constructor creates the database and
 * fills it for the chosen change; change() later runs that change on the same session, with
 * m_archive carrying the package or copy from one to the other. readBase takes a snapshot, and
 * isWhole holds the snapshot of a cut run against those from before and after.
 */
#include "support/program/base_changes.h"

#include "base/container.h"
#include "directories/editing/code_cascade.h"
#include "exchange/archive/base_copy.h"
#include "exchange/archive/packing.h"
#include "exchange/import/descriptions.h"
#include "exchange/maintenance/structure_change.h"
#include "exchange/packages/package_merge.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "shell/open_base.h"

#include <QDirIterator>

namespace kelmgz::test {
namespace {

using namespace exchange;

QStringList rowsOf(const QString& path)
{
    return storedRows(Table::open(path, Access::ReadOnly));
}

/// Keeps the tables named, the container and what is no table.
void keepOnly(const QString& folder, const QStringList& tables)
{
    // The base name decides, so gsporg.fpt stays or goes together with gsporg.dbf. File names are
    // lowered before the comparison, so the list must be in lower case.
    for (const QString& path : filesIn(folder)) {
        const bool table = isTableFile(path) || path.endsWith(".fpt");
        if (table && !path.endsWith(".dbc") && !tables.contains(QFileInfo(path).completeBaseName().toLower()))
            removeFile(path);
    }
}

/// A package from outside with an institution, its department, a service record, its table rows and a scheme whose
/// row template comes with it.
QString outsidePackage(const QString& folder)
{
    // The tables refer to one another by code: institution 7000000001, department 777 and scheme
    // U_K. The row template lies in the department's folder and has the scheme's code in its name,
    // so a code changed in one place must be changed in all.
    writeTablesWithDbf(folder + "pkg", R"(
os.makedirs('777', exist_ok=True)
d = datetime.date(2030, 3, 1)
table('gsp12.dbf', 'vkl L; ur1 C(1); ur2 C(1); ur3 C(1); ur4 C(1); dv D; kod_org C(12); kod_ku C(10); kod_gu C(10); im C(254); kod_ved C(10); kod_gru C(10); peredan D',
      [(True, '1', '', '', '', d, '7000000001', 'U_K', 'S1', 'Качество', '777', '', d)])
table('gsporg1.dbf', 'kod C(12); org C(254); kod_ved C(10); kod_gru C(10)', [('7000000001', 'Учреждение со стороны', '777', '')])
table('gspved1.dbf', 'kod C(10); im C(254)', [('777', 'Ведомство со стороны')])
table('gspku1.dbf', 'kod C(10); im C(254); kod_ved C(10); kod_gru C(10); kod_org C(12)', [('U_K', 'Качество', '777', '', '')])
table('777/tab_U_K.dbf', 'i_1 N(4,0); c_2 C(254)', [(1, 'Строка шаблона')])
table('gz_gu1.dbf', 'kod_org C(12); kod_gu C(10); dv D; im C(254); peredan D', [('7000000001', 'S1', d, 'Услуга', d)])
table('gu_tab1.dbf', 'kod_org C(12); kod_gu C(10); dv D; kod_ku C(10); i_1 N(4,0); c_2 C(254); n_3 N(18,6); peredan D',
      [('7000000001', 'S1', d, 'U_K', 1, 'Строка один', 12.5, d), ('7000000001', 'S1', d, 'U_K', 2, 'Строка два', 0.01, d)])
)");
    // Zipping "." from inside pkg puts the tables at the root of the archive, without a leading
    // "pkg/".
    runProgram("zip", {"-q", "-r", folder + "outside.zip", "."}, folder + "pkg");
    return folder + "outside.zip";
}

void prepareMerge(const Session& session)
{
    keepOnly(session.folders.puth, {"gsporg", "gspved", "gspgru", "gspku", "gz_gu", "gu_tab"});
    // The base holds rows of its own that the merge must keep, one of them marked deleted.
    Table gu_tab = session.open("gu_tab");
    // The package carries rows of 7000000001 only, so this institution's row has no counterpart
    // there.
    gu_tab.append(gu_tab.blankRow().set("kod_org", "7000000002").set("kod_gu", "S2").set("c_2", "своя"));
    gu_tab.markDeleted(gu_tab.append(gu_tab.blankRow().set("kod_org", "7000000003")));
    Table gz_gu = session.open("gz_gu");
    gz_gu.append(gz_gu.blankRow().set("kod_org", "7000000002").set("kod_gu", "S2"));
}

/// A few tables with rows, and a structure package that adds a field.
void prepareStructureChange(const Session& session, const QString& folder, Desktop& desktop)
{
    // The base and the package are thinned to the same list, so they hold the same tables.
    const QStringList tables{"gsporg", "gspved", "gspku", "gz_gu", "gu_tab", "imff", "imft"};
    keepOnly(session.folders.puth, tables);
    Table gsporg = session.open("gsporg");
    gsporg.append(gsporg.blankRow().set("kod", "A1").set("org", "Школа").set("org_mem", "Длинное\nимя"));
    Table gu_tab = session.open("gu_tab");
    gu_tab.append(gu_tab.blankRow().set("kod_org", "A1").set("i_1", 3).set("scst", 0));
    const QString package = folder + "package/";
    createDatabase(package);
    keepOnly(package, tables);
    // The layout comes from the package's own new table, so okpo at its end is the one difference
    // in structure.
    Fields fields = Table::open(package + "gsporg.dbf").layout().fields();
    fields.append(Field::character("okpo", 10));
    TableBuilder(package + "gsporg.dbf", Layout(fields)).commit();
    add_zip(desktop, package, folder + "g0000.zip");
    // The name has to match grptstru in the session's workplace, which the constructor sets to
    // g0000.exe.
    movePath(folder + "g0000.zip", session.folders.puth + "g0000.exe");
}

/// A copy of the base with a department's row template, and the base changed since: a table emptied, a memo made
/// longer, the row template erased.
void prepareRestore(const Session& session, const QString& exchange)
{
    const QString base = session.folders.puth;
    keepOnly(base, {"gsporg", "gspved", "gz_gu", "gu_tab"});
    {
        Table gspved = session.open("gspved");
        gspved.append(gspved.blankRow().set("kod", "D1"));
        Table gsporg = session.open("gsporg");
        gsporg.append(gsporg.blankRow().set("kod", "A1").set("org", "в копии").set("org_mem", "в копии"));
        Table gu_tab = session.open("gu_tab");
        gu_tab.append(gu_tab.blankRow().set("kod_org", "A1").set("c_2", "в копии"));
        // The folder is named after the department code D1 added above.
        makeFolder(base + "D1");
        Table template_ = Table::create(base + "D1/tab_K1.dbf", {Field::character("c_2", 20)});
        template_.append(template_.blankRow().set("c_2", "шаблон"));
    }
    // Without a copy there would be nothing to restore, so the preparation stops here.
    if (!copyWholeBase(session, exchange))
        throw Error("no copy");
    Table gsporg = session.open("gsporg");
    gsporg.update(gsporg.first()->set("org", "после копии").set("org_mem", "после копии, длиннее"));
    Table gu_tab = session.open("gu_tab", Access::Exclusive);
    gu_tab.zap();
    // The base now differs from its copy by a missing file as well as by changed and missing rows.
    eraseTable(base + "D1/tab_K1.dbf");
}

/// Descriptions in the older layout, which lacks the last four fields, and their mapping.
void prepareDescriptions(const QString& base)
{
    // File names are joined straight to the result, which relies on makeFolder returning a path
    // that ends with a slash.
    const QString nvers = makeFolder(base + "nvers");
    Table xl_setv = Table::create(nvers + "xl_setv.dbf", Layout(descriptionLayout().fields().mid(0, 10)));
    for (int ident : {1, 2, 0})
        xl_setv.append(xl_setv.blankRow().set("ident", ident).set("vid", QString("Описание %1").arg(ident)));
    Table xl_compv = Table::create(nvers + "xl_compv.dbf", mappingLayout());
    xl_compv.append(xl_compv.blankRow().set("set_id", 2).set("f_num", 1).set("col_num", 3));
}

/// Department A with institution 1, whose rows and scheme carry its code, and a row template in its folder.
void prepareCascade(const Session& session)
{
    keepOnly(session.folders.puth, {"gsporg", "gspved", "gspgru", "gspku", "gspgu", "gz_gu", "gu_tab", "imff", "imft"});
    Table gspved = session.open("gspved");
    gspved.append(gspved.blankRow().set("kod", "A"));
    Table gsporg = session.open("gsporg");
    // The code "1" stands here in kod and in the tables below in kod_org, and it also names the
    // folder A/1. These are the places where a new code has to arrive.
    gsporg.append(gsporg.blankRow().set("kod", "1").set("kod_ved", "A").set("kod_kud", "K1"));
    Table gz_gu = session.open("gz_gu");
    gz_gu.append(gz_gu.blankRow().set("kod_org", "1").set("kod_gu", "S1").set("kod_kuo", "K1"));
    Table gu_tab = session.open("gu_tab");
    gu_tab.append(gu_tab.blankRow().set("kod_org", "1").set("kod_gu", "S1").set("kod_ku", "K1"));
    Table gspku = session.open("gspku");
    gspku.append(gspku.blankRow().set("kod", "K1").set("kod_ved", "A").set("kod_org", "1"));
    Table template_ =
        Table::create(makeFolder(session.folders.puth + "A/1") + "tab_K1.dbf", {Field::character("c_2", 20)});
    template_.append(template_.blankRow().set("c_2", "своя"));
}

} // namespace

// Takes the raw bytes of each field as hex, which never contains the separator. Fields "A1" and
// "B", one character wide or two as needed, give "4131|42".
QStringList storedRows(const Table& table)
{
    const Layout& layout = table.layout();
    QStringList rows;
    table.scan([&](const Row& row) {
        QStringList fields;
        for (int index = 0; index < layout.count(); ++index) {
            // The stamp would make two runs of the same change look different.
            if (layout.field(index).name != "klient")
                fields << QString::fromLatin1(row.bytes(index).toHex());
        }
        rows << fields.join('|');
    });
    return rows;
}

BaseState readBase(const QString& folder)
{
    // The std::map keeps the entries sorted by name, so the order in which the folder is walked
    // does not matter.
    BaseState state;
    ScriptedDesktop opener;
    if (!shell::isUsableContainer(folder + "gz_data.dbc", opener)) {
        // A refused base gets this single entry and none of its tables are read, so it cannot
        // equal a snapshot of a base that opened.
        state[refusedKey] = opener.takeMessages();
        return state;
    }
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QDir(folder).relativeFilePath(path).toLower();
        // Files in the making, and whatever lies in a folder in the making, are no part of the base.
        const QStringList parts = name.split('/');
        // Each part of the path is tested, so a finished table inside a transient folder is left
        // out as well. The folder "copy" is skipped only at the top of the base.
        if (std::ranges::any_of(parts, [](const QString& part) { return isTransientFile(part); })
            || name.startsWith("copy/"))
            continue;
        if (isTableFile(path)) {
            try {
                state[name] = rowsOf(path);
            } catch (const Error& error) {
                // The failure becomes the table's content, so one unreadable table shows up in the
                // comparison and the others are still read.
                state[name] = {"не читается: " + error.message()};
            }
        } else if (name.endsWith(".fpt") && !fileExists(withExtension(path, ".dbf"))) {
            // A memo file beside its table gets no entry of its own. An orphan does, so a cut
            // between the two files can be seen.
            state[name] = {"memo file without its table"};
        }
    }
    // The walk meets only files that exist, so a lost container needs a check of its own.
    if (!fileExists(folder + "gz_data.dbc"))
        state["gz_data.dbc"] = {"missing"};
    return state;
}

// Names are added to `wrong` and it is not cleared first, so pass an empty string; otherwise the
// message about a mix is never set.
bool isWhole(const BaseState& cut, const BaseState& before, const BaseState& after, QString& wrong)
{
    // Names from all three states are joined, so a table that one state lacks is still compared,
    // as "absent".
    QSet<QString> names;
    for (const BaseState* state : {&cut, &before, &after}) {
        for (const auto& [name, rows] : *state)
            names << name;
    }
    // Each flag holds while every table so far matches that state. Both stay true when the change
    // altered nothing that a snapshot shows.
    bool old = true, made = true;
    for (const QString& name : std::as_const(names)) {
        const auto of = [&](const BaseState& state) {
            const auto found = state.find(name);
            return found == state.end() ? QStringList{"absent"} : found->second;
        };
        const QStringList rows = of(cut);
        old = old && rows == of(before);
        made = made && rows == of(after);
        if (rows != of(before) && rows != of(after))
            wrong += name + ' ';
    }
    // Say tables A and B go from 1, 1 to 2, 2. A cut with 2, 1 has no wrong table by itself, yet
    // both flags are false, so the mix is reported here. A cut with 2, 3 would have named B above.
    if (!old && !made && wrong.isEmpty())
        wrong = "a mix of old and new tables";
    return old || made;
}

// Clears the target first, so files that the source lacks do not linger there. `to` must end with
// a slash, since names are joined straight to it; the recursive call adds its own.
void copyFolder(const QString& from, const QString& to)
{
    removeFolder(to);
    makeFolder(to);
    for (const QString& path : filesIn(from))
        copyFile(path, to + fileNameOf(path));
    for (const QString& sub : foldersIn(from))
        copyFolder(sub, to + QDir(sub).dirName() + '/');
}

// The session is built on the desktop member and points into the temporary folder. Both are
// declared before it, so they are destroyed after it; keep that order.
ChangingBase::ChangingBase(BaseChange change)
    : m_change(change)
{
    session.folders = {
        .dfoxus1 = folder.path(), .dfoxus = makeFolder(folder.path("work/")), .puth = makeFolder(folder.path("base/"))};
    session.workplace = {.grgod = 2030, .grparol = "MIRHALS", .grptstru = "g0000.exe"};
    // The database must exist before the switch, where keepOnly thins it out and rows are added to
    // the tables that remain.
    createDatabase(base());
    switch (change) {
    case BaseChange::PackageMerge:
        prepareMerge(session);
        m_archive = outsidePackage(folder.path());
        break;
    case BaseChange::StructureChange:
        prepareStructureChange(session, folder.path(), desktop);
        break;
    case BaseChange::Restore:
        // For a restore the archive is a folder that receives the copy, while for a package merge
        // it is the path of a zip file.
        m_archive = makeFolder(folder.path("exchange/"));
        prepareRestore(session, m_archive);
        break;
    case BaseChange::Descriptions:
        prepareDescriptions(base());
        break;
    case BaseChange::CodeCascade:
        prepareCascade(session);
        break;
    }
}

void ChangingBase::change()
{
    switch (m_change) {
    case BaseChange::PackageMerge: {
        // Kept in a variable because the merge works on its folder and q12, which must last until
        // the merge returns. The package must contain q12, as it is dereferenced unchecked.
        UnpackedPackage package = unpackPackage(session, m_archive);
        // The fixed date keeps rdv the same whatever day the test runs.
        mergePackage(session, package.folder, *package.q12, {.rdv = QDate(2030, 3, 5)});
        break;
    }
    case BaseChange::StructureChange:
        gzpstruc(session, false);
        break;
    case BaseChange::Restore:
        restoreWholeBase(session, m_archive);
        break;
    case BaseChange::Descriptions:
        // Opening is the change itself: it finds the older layout that prepareDescriptions wrote
        // and carries it over.
        exchange::DescriptionTables::open(base());
        break;
    case BaseChange::CodeCascade: {
        directories::Register gsporg{"gsporg", {"kod"}, session.open("gsporg")};
        // Record 1 is the institution that prepareCascade added, with the code "1".
        const Row before = gsporg.table.read(1);
        // up_kod gets the row as it was and the new code "22". The register's own row is written
        // by the callback, so up_kod decides when that happens among its other steps.
        directories::up_kod(session, gsporg, before, "22", [&] { gsporg.table.update(Row(before).set("kod", "22")); });
        break;
    }
    }
}

QString nameOf(BaseChange change)
{
    switch (change) {
    case BaseChange::PackageMerge:
        return "package merge";
    case BaseChange::StructureChange:
        return "structure change";
    case BaseChange::Restore:
        return "restore of a whole-base copy";
    case BaseChange::Descriptions:
        return "import descriptions carried to the new layout";
    case BaseChange::CodeCascade:
        return "code cascade";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace kelmgz::test
