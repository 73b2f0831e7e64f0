#include "exchange/maintenance/unpacked_base.h"

#include "exchange/archive/packing.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/tables/table_files.h"

namespace kelmgz::exchange {

namespace {

/// A memo file belongs to its table: they are taken or left together.
bool isThere(const QString& path)
{
    return fileExists(path.endsWith(".fpt", Qt::CaseInsensitive)   ? withExtension(path, ".dbf")
                      : path.endsWith(".dct", Qt::CaseInsensitive) ? withExtension(path, ".dbc")
                                                                   : path);
}

} // namespace

UnpackedBase::UnpackedBase(Desktop& desktop, const QString& archive, const QString& dataFolder)
    : m_madeDataFolder(!folderExists(dataFolder))
    , m_dataFolder(makeFolder(dataFolder))
    , m_staging(std::in_place, m_dataFolder + "unpacked")
{
    try {
        ext_zip(desktop, archive, folder());
        if (!fileExists(folder() + "gz_data.dbc"))
            throw Error("В файле " + shownPath(archive) + " нет базы данных.");
    } catch (...) {
        discard();
        throw;
    }
}

UnpackedBase::~UnpackedBase()
{
    discard();
}

void UnpackedBase::discard()
{
    m_staging.reset();
    if (m_madeDataFolder)
        QDir().rmdir(m_dataFolder); // only while it is empty
}

void UnpackedBase::install(Existing existing)
{
    FileSwap swap(m_dataFolder);
    install(existing, swap);
}

void UnpackedBase::install(Existing existing, FileSwap& swap)
{
    QList<FolderItem> items = walkFolder(folder());
    if (existing == Existing::Keep)
        items.removeIf([&](const FolderItem& item) { return isThere(m_dataFolder + item.name); });
    // The container makes the folder a base, so it comes last.
    std::stable_partition(items.begin(), items.end(),
                          [](const FolderItem& item) { return !samePath(item.name, "gz_data.dbc"); });
    recoverTables(m_dataFolder); // undoes what a crash left half written, so that no journal outlives its table

    for (const FolderItem& item : std::as_const(items)) {
        const QString target = resolvePath(m_dataFolder + item.name);
        if (item.isFolder)
            makeFolder(target);
        else
            swap.replace(item.path, target);
    }
    swap.discardAfter(m_staging->path());
    swap.commit();
}

} // namespace kelmgz::exchange
