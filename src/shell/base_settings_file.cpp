/*
 * Moves base settings and the daily switches between the session's structures and variable files.
 * Two tables pair a stored name with a member of BaseSettings, and reading and writing both loop
 * over them, so a new entry there is handled in both directions. Reading lays stored values over
 * start values, while writing begins with an empty set of variables. The base settings lie in the
 * data folder and the switches in the work folder.
 */
#include "shell/base_settings_file.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"

namespace kelmgz::shell {

namespace {

const std::pair<const char*, int BaseSettings::*> numbers[] = {
    {"vvvbud", &BaseSettings::vvvbud}, {"vvvtip", &BaseSettings::vvvtip}, {"vvvgrbs", &BaseSettings::vvvgrbs},
    {"vvvzbu", &BaseSettings::vvvzbu}, {"vvvung", &BaseSettings::vvvung}, {"vvvbuf", &BaseSettings::vvvbuf},
    {"vvvsha", &BaseSettings::vvvsha}, {"vvvurm", &BaseSettings::vvvurm}, {"vvvkaz", &BaseSettings::vvvkaz},
};

const std::pair<const char*, QString BaseSettings::*> texts[] = {
    {"vvvkrn", &BaseSettings::vvvkrn},     {"vvvrkr", &BaseSettings::vvvrkr}, {"vvvbot", &BaseSettings::vvvbot},
    {"vvvbpgod", &BaseSettings::vvvbpgod}, {"vvvgmu", &BaseSettings::vvvgmu}, {"vvvmail", &BaseSettings::vvvmail},
    {"vvvobre", &BaseSettings::vvvobre},
};

QString fstust(const Session& session)
{
    return session.folders.puth + "stust8.mem";
}

QString dailySwitchesPath(const Session& session)
{
    return session.folders.dfoxus + "egd_ust.mem";
}

} // namespace

void overlayBaseSettings(BaseSettings& settings, const QString& path)
{
    const Variables stored = Variables::load(path);
    // The present value serves as the default, so a name that is missing from the file leaves its
    // setting unchanged.
    for (const auto& [name, member] : numbers)
        settings.*member = stored.integer(name, settings.*member);
    for (const auto& [name, member] : texts)
        settings.*member = stored.text(name, settings.*member).trimmed();
    // The one logical setting stands outside the two tables, here and in writeBaseSettings; a
    // change to its name has to be made in both.
    settings.vvvgyr = stored.logical("vvvgyr", settings.vvvgyr);
}

BaseSettings readBaseSettings(const Session& session, BaseSettings start)
{
    // Replaces whatever the caller put into `vvvobre`. It is set before the overlay, so a value
    // stored in the base still wins over the admin folder.
    start.vvvobre = storedPath(session.folders.puadm);
    if (!session.folders.puth.isEmpty())
        overlayBaseSettings(start, fstust(session));
    return start;
}

void writeBaseSettings(const Session& session, const BaseSettings& settings)
{
    if (!session.rights().fullRightsPrefix)
        throw Error("Нарушение права доступа");
    if (session.folders.puth.isEmpty())
        throw Error("Не выбрана база данных.");
    // Nothing is loaded first, so variables of the old file that are not base settings are not
    // carried into the new set.
    Variables stored;
    for (const auto& [name, member] : numbers)
        stored.set(name, settings.*member);
    for (const auto& [name, member] : texts)
        stored.set(name, settings.*member);
    stored.set("vvvgyr", settings.vvvgyr);
    stored.save(fstust(session));
}

void readDailySwitches(Session& session)
{
    const Variables stored = Variables::load(dailySwitchesPath(session));
    // Any number but 0 means on. Writing reduces it to 1 or 0, so a stored 5 comes back as 1.
    session.egd_cop = stored.integer("egd_ust_egd_cop") != 0;
    session.egd_pro = stored.integer("egd_ust_egd_pro") != 0;
}

void writeDailySwitches(const Session& session)
{
    Variables stored;
    stored.set("egd_ust_egd_cop", session.egd_cop ? 1 : 0);
    stored.set("egd_ust_egd_pro", session.egd_pro ? 1 : 0);
    stored.save(dailySwitchesPath(session));
}

void eraseDailySwitches(const Session& session)
{
    removeFile(dailySwitchesPath(session));
}

} // namespace kelmgz::shell
