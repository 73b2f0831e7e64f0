/*
 * Checks and converts paths on their way into table fields, and widens the fields of a table file
 * when a value needs more room.
 */
#include "shell/path_fields.h"

#include "platform/files/paths.h"

namespace kelmgz::shell {

QString pathForTable(const QString& path)
{
    QString stored = storedPath(path);
    if (stored.size() > pathWidth)
        throw Error("Путь слишком длинный: " + path);
    // A character outside the code page does not survive encoding and decoding, so the difference
    // reveals it before a changed path is stored.
    if (decode(encode(stored)) != stored)
        throw Error("Путь содержит знаки, которых нет в кодовой странице 1251: " + path);
    return stored;
}

bool isFullPath(const QString& path)
{
    const QString plain = folderOf(path) + fileNameOf(path);
    return QDir::isAbsolutePath(plain) && !plain.contains("/./") && !plain.contains("/../");
}

QString parentOf(const QString& folder)
{
    // Without its last slash "/srv/base/" becomes "/srv/base", whose folder is "/srv/". The root
    // has nothing above it and is returned itself.
    return folder.size() > 1 ? folderOf(folder.chopped(1)) : folder;
}

std::optional<QString> pathBelow(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || !path.startsWith(folder, Qt::CaseInsensitive))
        return {};
    return path.mid(folder.size());
}

void makeRoomFor(const QString& tablePath, const Row& row)
{
    const Fields present = Table::open(tablePath, Access::ReadOnly).layout().fields();
    Fields needed = present;
    for (Field& field : needed) {
        // A field takes the full width of the row's layout, not the length of the value: a `ptbc`
        // 60 wide that must hold 80 characters becomes 254 wide.
        if (field.type == FieldType::Character && row.has(field.name) && row.text(field.name).size() > field.width)
            field.width = row.layout().field(field.name).width;
    }
    if (needed != present)
        Table::open(tablePath, Access::Exclusive).restructure(needed);
}

} // namespace kelmgz::shell
