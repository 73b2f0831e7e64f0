#include "exchange/packages/founder_import.h"

#include "exchange/archive/packing.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_members.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz::exchange {
namespace {

/// The file name of a row template begins with it.
const QString templatePrefix = "tab_";

QString tableNameOf(const QString& file)
{
    return fileNameOf(withExtension(file, "")).toLower();
}

/// Turns the unpacked copy into a package of its reference data: each register becomes a member under its member
/// name, and every other file at the top goes, so that neither data nor workbooks of the founder can be merged.
/// The row templates stay where they lie in any package: in the department folders, and at the top for a scheme
/// without a department.
QStringList keepReferenceOnly(const QString& folder)
{
    QStringList members;
    for (const QString& file : filesIn(folder, "*.dbf")) {
        const QString table = tableNameOf(file);
        if (!isFoundersReference(table))
            continue;
        moveTable(file, folder + memberName(table) + ".dbf");
        members << memberName(table);
    }
    for (const QString& file : filesIn(folder)) {
        const QString table = tableNameOf(file);
        if (!members.contains(table) && !table.startsWith(templatePrefix))
            removeFile(file);
    }
    return members;
}

} // namespace

bool isFoundersReference(const QString& table)
{
    const QString name = table.toLower();
    return name.startsWith("gsp") && mergeKindOf(name) == MergeKind::Register;
}

MergeResult importFoundersBase(const Session& session, const QString& archive)
{
    session.requireWriteRight();
    const QString folder = session.folders.dfoxus + "UCHR/";
    removeFolder(folder);
    makeFolder(folder);
    const auto cleanUp = qScopeGuard([&] { removeFolder(folder); });
    ext_zip(session.desktop, archive, folder);
    const QStringList members = keepReferenceOnly(folder);
    if (!members.contains(memberName("gspved")) || !members.contains(memberName("gspku")))
        throw Error("В архиве " + shownPath(archive)
                        + " нет базы данных учредителя.\n"
                          "Учредитель делает такой архив в форме «Импорт. Экспорт.»: на вкладке «Экспорт» отметьте "
                          "«База данных», выберите папку обмена и щёлкните правой кнопкой мыши по кнопке «Выполнить "
                          "экспорт».",
                    "Прерывание");
    // Every row of every member goes in, as in database mode; nothing is re-coded and no data member is there.
    const Table nothingTicked = Table::inMemory(registerLayout(), {}, "q12");
    return mergePackage(session, folder, nothingTicked, {.databaseMode = true});
}

} // namespace kelmgz::exchange
