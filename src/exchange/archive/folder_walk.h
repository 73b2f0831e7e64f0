// What of a folder goes into an archive, and in which order.
#pragma once

#include <QStringList>

namespace kelmgz::exchange {

/// Names are compared whole, in any letter case. Without folders nothing is filtered, whatever the extensions.
struct PackingLists {
    QStringList yes_dir; ///< the folders to take whole: top-level names, or paths below the top such as "02/g1"
    QStringList yes_ext; ///< the extensions to take at every level, without their dots; empty for all
};

struct FolderItem {
    QString name; ///< relative to the walked folder
    QString path;
    bool isFolder = false;
};

/// The files and folders below `folder` that the lists let through, each folder before its contents. Index caches,
/// journals and records of changes are never among them. Nothing in the folder is recovered: what lies in a folder
/// that is not the open base is not obeyed, and the open base is recovered by whoever packs it.
QList<FolderItem> walkFolder(const QString& folder, const PackingLists& lists = {});

} // namespace kelmgz::exchange
