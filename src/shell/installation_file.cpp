/*
 * Reads the installation's settings from kelmgz.ini, or writes that file with the defaults when it
 * does not exist. One table pairs text keys with members and serves both directions; the code
 * prefixes are a list and are handled beside it. The part of a key before the slash becomes the
 * section of the ini file.
 */
#include "shell/installation_file.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

#include <QSettings>

namespace kelmgz::shell {

namespace {

const std::pair<const char*, QString InstallationSettings::*> textSettings[] = {
    {"codes/full_rights", &InstallationSettings::fullRightsCode},
    {"codes/read_only", &InstallationSettings::readOnlyCode},
    {"codes/data_entry", &InstallationSettings::dataEntryCode},
    {"codes/accountants", &InstallationSettings::accountantsCode},
    {"codes/accountants_repair", &InstallationSettings::repairCode},
    {"codes/superuser", &InstallationSettings::superuserCode},
    {"budget/code_matched_by_inn", &InstallationSettings::innBudgetCode},
    {"information_sheet/region_prefix", &InstallationSettings::regionPrefix},
    {"print/sheet_password", &InstallationSettings::sheetPassword},
    {"print/list_place_department", &InstallationSettings::listPlaceDepartment},
    {"print/list_place", &InstallationSettings::listPlace},
    {"schemes/distribution_workplace", &InstallationSettings::schemeWorkplace},
    {"developer/marker", &InstallationSettings::vvs_pgz},
};
const char* const prefixesKey = "codes/prefixes";

} // namespace

InstallationSettings readInstallationFile(const QString& programFolder)
{
    const QString path = resolvePath(programFolder + "kelmgz.ini");
    InstallationSettings settings;
    QSettings file(path, QSettings::IniFormat);
    if (!fileExists(path)) {
        for (const auto& [key, member] : textSettings)
            file.setValue(key, settings.*member);
        file.setValue(prefixesKey, settings.codePrefixes);
        // The values reach the disk when `file` is destroyed on return.
        return settings;
    }

    // QSettings splits an unquoted value at its commas, and such a list would turn into an empty
    // text if read as a string. Joining restores it: a,b is read as two items and becomes "a,b"
    // again.
    for (const auto& [key, member] : textSettings)
        settings.*member = file.value(key, settings.*member).toStringList().join(',').trimmed();
    settings.codePrefixes = file.value(prefixesKey, settings.codePrefixes).toStringList();
    // Tested before the settings are returned, so defaults that stood in for unreadable values do
    // not reach the caller.
    if (file.status() != QSettings::NoError)
        throw FileError(FileError::Kind::Damaged, path);
    return settings;
}

} // namespace kelmgz::shell
