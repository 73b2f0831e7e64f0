#include "base/session.h"

#include "base/container.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"

namespace kelmgz {

QString Folders::puthgznpa() const
{
    return puth.isEmpty() ? QString() : resolveFolder(puth + "НПА");
}

QString Folders::basebdg() const
{
    return puth.isEmpty() ? QString() : resolvePath(puth + "gz_data.dbc");
}

QString Folders::fplanbas() const
{
    return resolvePath((baseListFolder.isEmpty() ? puadm : baseListFolder) + "planbas.dbf");
}

QString Folders::registr_journ() const
{
    return resolvePath(puadm + "registr.dbf");
}

Rights Rights::of(const QString& code, const InstallationSettings& roles)
{
    const QString own = code.trimmed();
    // A role whose code was left empty belongs to nobody.
    const auto is = [&](const QString& role) { return !role.isEmpty() && own == role; };
    const auto beginsWith = [&](const QString& role) { return !role.isEmpty() && own.startsWith(role); };
    if (is(roles.readOnlyCode))
        return {};

    const bool mayDoAll = beginsWith(roles.fullRightsCode) || is(roles.superuserCode);
    return {.write = true,
            .fullRightsCode = is(roles.fullRightsCode),
            .fullRightsPrefix = beginsWith(roles.fullRightsCode),
            .changeStructure = mayDoAll || beginsWith(roles.accountantsCode),
            .deepRepair = mayDoAll || beginsWith(roles.repairCode)};
}

Session::Session(Desktop& desktop)
    : desktop(desktop)
{
}

void Session::requireWriteRight() const
{
    if (!rights().write)
        throw Error("Рабочему месту разрешено только чтение данных.");
}

Wording Session::wording() const
{
    if (settings.vvvbud == 1)
        return {"ГЗ", "государственных", "ГОСУДАРСТВЕННЫХ", "ГОСУДАРСТВЕННЫЕ", "ГОСУДАРСТВЕННОГО"};
    return {"МЗ", "муниципальных", "МУНИЦИПАЛЬНЫХ", "МУНИЦИПАЛЬНЫЕ", "МУНИЦИПАЛЬНОГО"};
}

bool Session::developerMode() const
{
    return fileExists(folders.dfoxus1 + "pgz.prg");
}

bool Session::developerViews() const
{
    return !installation.vvs_pgz.isEmpty() && fileExists(installation.vvs_pgz);
}

QDate Session::defaultWorkingDate(QDate today) const
{
    const int year = workplace.grgod;
    return year > 0 ? std::clamp(today, QDate(year, 1, 1), QDate(year, 12, 31)) : today;
}

namespace {

/// A table of the base under its name as it is written: the opening looks for it in other letters only when it is not
/// there.
QString writtenTablePath(const Folders& folders, const QString& name)
{
    if (folders.puth.isEmpty())
        throw Error("Не выбрана база данных.");
    return plainPath(folders.puth + name + ".dbf");
}

} // namespace

QString Session::tablePath(const QString& name) const
{
    return resolvePath(writtenTablePath(folders, name));
}

bool Session::hasTable(const QString& name) const
{
    return !folders.puth.isEmpty() && fileExists(writtenTablePath(folders, name));
}

Table Session::open(const QString& name, Access access) const
{
    return openFile(writtenTablePath(folders, name), tableKey(folders.puth, name), access);
}

Table Session::openFile(const QString& path, const QStringList& key, Access access) const
{
    return Table::open(path, rights().write ? access : Access::ReadOnly, key);
}

Table Session::openJournal(const QString& name) const
{
    return Table::open(writtenTablePath(folders, name), Access::Shared, tableKey(folders.puth, name));
}

QString Session::stamp() const
{
    const QDateTime now = QDateTime::currentDateTime();
    return formatDate(now.date()) + ' ' + formatTime(now.time()) + ' ' + workplace.machine;
}

} // namespace kelmgz
