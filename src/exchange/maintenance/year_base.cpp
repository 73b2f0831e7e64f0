#include "exchange/maintenance/year_base.h"

#include "base/container.h"
#include "base/schemes/template_path.h"
#include "exchange/archive/backups.h"
#include "exchange/maintenance/unpacked_base.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/tables/table_files.h"

namespace kelmgz::exchange {

namespace {

QString programPackage(const Session& session)
{
    return resolvePath(session.folders.dfoxus1 + nameFromCode(session.workplace.grptstru));
}

void forgetLinkedBases(const QString& stust8)
{
    if (!fileExists(stust8))
        return;
    Variables settings = Variables::load(stust8);
    settings.set("vvvbot", "");
    settings.set("vvvbpgod", "");
    settings.save(stust8);
}

void moveOutlineOn(const QString& path, int year)
{
    if (!fileExists(path))
        return;
    Table gspfgz = Table::open(path);
    const QString from = QString::number(year);
    Transaction transaction(gspfgz);
    for (Row& row : gspfgz.rows([&](const Row& node) { return node.text("const").contains(from); }))
        gspfgz.update(row.set("const", row.text("const").replace(from, QString::number(year + 1))));
    transaction.commit();
}

/// A new base gets the row templates of the base schemes that the admin folder distributes for its year, so that a
/// scheme formed from a base scheme offers its rows at once. A template that the base has already stays as it is.
void addBaseTemplates(const Session& session, const QString& dataFolder, int year)
{
    const QString distribution = resolveFolder(session.folders.puadm + "vers" + QString::number(year));
    const QString list = resolvePath(distribution + "GSPBASv.dbf");
    if (!fileExists(list))
        return;
    for (const Row& scheme : Table::open(list, Access::ReadOnly).rows()) {
        const QString code = scheme.text("kod").trimmed();
        if (code.isEmpty() || code == "*")
            continue;
        const QString source = templateIn(distribution, code);
        const QString target = templateIn(makeFolder(dataFolder + "basa"), code);
        if (fileExists(source) && !fileExists(target))
            copyTableFiles(source, target);
    }
}

/// A new base gets the starter set of its registers (the base schemes, the outline, the classifiers) from the copies
/// that the admin folder distributes, those of its year first, so that every picker offers them from the first day
/// and not only once the register's own window has been opened. A register that has rows keeps them.
void addStarterRegisters(const Session& session, const QString& dataFolder, int year)
{
    if (session.folders.puadm.isEmpty())
        return;
    const QString distribution = resolveFolder(session.folders.puadm + "vers" + QString::number(year));
    for (const QString& path : filesIn(dataFolder, "*.dbf")) {
        const QString copyName = QFileInfo(path).completeBaseName().toUpper() + "v.dbf";
        QString copy = resolvePath(distribution + copyName);
        if (!fileExists(copy))
            copy = resolvePath(session.folders.puadm + copyName);
        if (!fileExists(copy))
            continue;
        Table table = Table::open(path, Access::Exclusive);
        if (table.recordCount() > 0)
            continue;
        Transaction transaction(table);
        Table::open(copy, Access::ReadOnly).scan([&](const Row& row) { table.append(row); });
        transaction.commit();
    }
}

YearBase copyToNextYear(const Session& session, const QString& target)
{
    const QString backup = datedBackupPath(session, "bs");
    if (!zipcopy(session, backup))
        return YearBase::NotMade;

    UnpackedBase copy(session.desktop, backup, target);
    session.desktop.notice("Создание базы данных на следующий год.");
    forgetLinkedBases(copy.folder() + "stust8.mem");
    for (const char* table : {"gz_gu.dbf", "gu_tab.dbf", "protokol.dbf"}) {
        if (fileExists(copy.folder() + table))
            Table::open(copy.folder() + table, Access::Exclusive).zap();
    }
    moveOutlineOn(copy.folder() + "gspfgz.dbf", session.workplace.grgod);
    addBaseTemplates(session, copy.folder(), session.workplace.grgod + 1);
    copy.install(UnpackedBase::Existing::Replace);
    session.desktop.notice(QString("База данных на %1г. создана.").arg(session.workplace.grgod + 1), 4000);
    return YearBase::Made;
}

} // namespace

QString folderOfYear(const QString& dataFolder, int year, int otherYear)
{
    const QString ending = QString::number(year) + '/';
    if (!dataFolder.contains(ending))
        return {};
    return resolveFolder(QString(dataFolder).replace(ending, QString::number(otherYear) + '/'));
}

YearBase gztpsozd(const Session& session)
{
    session.requireWriteRight();
    const QString& present = session.folders.puth;
    if (present.isEmpty())
        throw Error("Не выбрана база данных.");
    if (!folderExists(present))
        return installYearBase(session, present);
    // A change cut while this year's container waited aside is settled before the base is judged missing.
    const bool copies = hasBase(present);

    const int year = session.workplace.grgod;
    const QString target = folderOfYear(present, year, year + 1);
    // A link can make two names of one folder, too.
    if (target.isEmpty() || QFileInfo(target) == QFileInfo(present))
        throw Error(QString("Имя папки базы данных %1 не оканчивается рабочим годом %2.\n"
                            "Папку для следующего года определить нельзя.")
                        .arg(present, QString::number(year)));
    if (folderExists(target)
        && !session.desktop.confirm(QString("База данных на %1г. существует.").arg(year + 1), "Заменить?"))
        return YearBase::NotMade;
    return copies ? copyToNextYear(session, target) : installYearBase(session, target);
}

YearBase installYearBase(const Session& session, const QString& dataFolder)
{
    session.requireWriteRight();
    const QString year = QString::number(session.workplace.grgod);
    // Only the year's own package: the program folder's may be of another year's structure.
    const QString package = resolvePath(session.folders.puadm + year + "/g" + year + ".exe");
    if (!fileExists(package)) {
        session.desktop.stop("Нет исходной базы данных\n" + package);
        return YearBase::NoPackage;
    }
    session.desktop.notice("Выполняется установка новой структуры базы данных.");
    UnpackedBase base(session.desktop, package, dataFolder);
    addBaseTemplates(session, base.folder(), session.workplace.grgod);
    addStarterRegisters(session, base.folder(), session.workplace.grgod);
    base.install(UnpackedBase::Existing::Keep);
    return YearBase::Made;
}

void createBase(const Session& session, const QString& dataFolder, int year)
{
    session.requireWriteRight();
    const QString package = programPackage(session);
    if (!fileExists(package))
        throw Error("Нет исходной базы данных\n" + package);
    UnpackedBase base(session.desktop, package, dataFolder);
    // By this copy a later start tells whether the base lags behind the distributed package.
    copyFile(package, base.folder() + fileNameOf(package));
    addBaseTemplates(session, base.folder(), year);
    addStarterRegisters(session, base.folder(), year);
    base.install(UnpackedBase::Existing::Keep);
}

} // namespace kelmgz::exchange
