// Packing a folder into a zip archive and unpacking one, with a progress window.
#pragma once

#include "exchange/archive/diskette_set.h"
#include "exchange/archive/folder_walk.h"
#include "platform/desktop/desktop.h"

namespace kelmgz::exchange {

/// `add_zip`: packs a folder and returns the real path of the archive; ".ZIP" is appended to a name that lacks it.
/// An empty folder or archive is asked for. An archive on drive A: becomes a diskette set.
/// Throws Cancelled after Esc or a declined question and Error after a failure; an older archive then stays as it was.
QString add_zip(Desktop& desktop, QString folder, QString archive, const PackingLists& lists = {},
                const DisketteDrive& drive = {});

/// `ext_zip`: unpacks an archive into a folder, which is made when missing, replacing files of the same names.
/// An empty archive or folder is asked for. No file is replaced before the whole archive has been read and found
/// sound. Index caches and journals in it are left out. Throws like add_zip.
void ext_zip(Desktop& desktop, QString archive, QString folder);

} // namespace kelmgz::exchange
