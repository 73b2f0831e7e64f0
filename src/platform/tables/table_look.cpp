/*
 * Pairs the file's stamp with a check for a waiting swap, which a missing table never reports.
 */
#include "platform/tables/table_look.h"

#include "platform/files/paths.h"
#include "platform/tables/side_files.h"

namespace kelmgz {

TableLook lookAtTable(const QString& path)
{
    const FileStamp stamp = stampOf(path);
    return {stamp, stamp.identity != 0 && pathExists(withExtension(path, newTableExtension))};
}

} // namespace kelmgz
