#include "platform/tables/base_presence.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/record.h"
#include "platform/tables/side_files.h"

#include <QDir>

namespace kelmgz {
namespace {

/// Taken shared by every program in the base, exclusively by one that looks for leftovers.
constexpr LockRange presence{0};

/// How long a program that enters waits for one that is removing leftovers.
constexpr int entryWait = 20'000;

bool holdsContainer(const QString& folder)
{
    return fileExists(resolvePath(folder + containerName));
}

void removeInTheMaking(const QString& folder)
{
    const FolderEntries entries = entriesOf(folder);
    for (const QString& path : entries.files) {
        if (path.endsWith(unfinishedExtension, Qt::CaseInsensitive))
            unlinkFile(path);
    }
    for (const QString& sub : entries.folders) {
        if (sub.chopped(1).endsWith(unfinishedExtension, Qt::CaseInsensitive))
            QDir(sub).removeRecursively();
        else
            removeInTheMaking(sub);
    }
}

} // namespace

QString presencePath(const QString& folder)
{
    return resolvePath(folder + "presence" + presenceExtension);
}

std::optional<File> enterBaseFolder(const QString& folder)
{
    const QString real = resolveFolder(folder);
    if (!holdsContainer(real))
        return {};
    const QString path = presencePath(real);
    std::optional<File> file;
    try {
        file.emplace(path, File::Mode::OpenOrCreate);
    } catch (const FileError&) {
        if (!pathExists(path))
            return {}; // a folder that may only be read: whoever may only read it makes nothing in it
        file.emplace(path, File::Mode::Read);
    }
    file->lock(presence, LockKind::Shared, entryWait);
    return file;
}

bool holdsChangeRecord(const QString& folder)
{
    const BaseFolder base = BaseFolder::forChange(folder);
    try {
        return !base.records().isEmpty() || !base.formerRecords().isEmpty();
    } catch (const FileError&) {
        return false; // a record place that cannot be trusted is refused by the recovery, which tells why
    }
}

void removeLeftovers(const QString& folder)
{
    const QString real = resolveFolder(folder);
    if (!holdsContainer(real))
        return;
    try {
        File file(presencePath(real), File::Mode::OpenOrCreate);
        if (!file.tryLock(presence, LockKind::Exclusive))
            return; // somebody is in the base
        removeInTheMaking(real);
    } catch (const FileError&) {
        // A folder that may only be read keeps what it holds; a leftover does no harm but take room.
    }
}

} // namespace kelmgz
