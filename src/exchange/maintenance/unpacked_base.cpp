#include "exchange/maintenance/unpacked_base.h"

#include "exchange/archive/packing.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz::exchange {

namespace {

/// Renames that are undone, the latest first, unless they are kept.
class Moves {
public:
    ~Moves()
    {
        // Undoing needs no room on the disk. Should it fail all the same, the other files still go back.
        for (auto move = m_done.rbegin(); move != m_done.rend(); ++move)
            QDir().rename(move->second, move->first);
    }

    void move(const QString& source, const QString& target)
    {
        renamePath(source, target);
        m_done.append({source, target});
    }
    void keep() { m_done.clear(); }

private:
    QList<std::pair<QString, QString>> m_done;
};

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
            throw Error("В файле " + archive + " нет базы данных.");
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
    QList<FolderItem> items = walkFolder(folder());
    if (existing == Existing::Keep)
        items.removeIf([&](const FolderItem& item) { return isThere(m_dataFolder + item.name); });
    // The container makes the folder a base, so it comes last.
    std::stable_partition(items.begin(), items.end(),
                          [](const FolderItem& item) { return !samePath(item.name, "gz_data.dbc"); });
    walkFolder(m_dataFolder); // undoes what a crash left half written, so that no journal outlives its table

    // The old files wait outside the staging folder: after a crash, or if one cannot be put back, they are still there.
    const QString replaced = makeFolder(withExtension(m_staging->path(), ".old.ktmp"));
    const auto removeIfEmpty = qScopeGuard([&] { QDir().rmdir(replaced); });
    Moves moves;
    for (const FolderItem& item : std::as_const(items)) {
        const QString target = resolvePath(m_dataFolder + item.name);
        if (item.isFolder) {
            makeFolder(target);
            continue;
        }
        if (pathExists(target)) {
            const File claim = File::claim(target, File::Mode::Write, LockKind::Exclusive);
            QFile::setPermissions(item.path, QFile::permissions(target)); // colleagues keep their access
            moves.move(target, replaced + QString(item.name).replace('/', '~'));
        }
        if (isTableFile(target))
            discardIndex(target);
        moves.move(item.path, target);
    }
    syncFolder(m_dataFolder);
    moves.keep();
    QDir(replaced).removeRecursively();
}

} // namespace kelmgz::exchange
