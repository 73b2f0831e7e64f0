// An archive cut into parts of a diskette's size, with the batch file that joins and unpacks them.
#pragma once

#include "platform/desktop/desktop.h"

namespace kelmgz::exchange {

struct DisketteDrive {
    /// Where drive A: is mounted.
    QString folder = "/media/floppy/";
    /// The free bytes of the diskette that is in the drive; when empty, the system is asked.
    std::function<qint64()> freeSpace;

    /// The real path for one that is on this drive, by its letter or by its folder.
    std::optional<QString> realPath(const QString& path) const;
};

/// Writes the set for `target` from a finished archive, asking for each further diskette; throws Cancelled when the
/// user declines. The unpacking program goes along when `base` holds the table `pkunzip`.
void writeDisketteSet(Desktop& desktop, const QString& archive, const QString& target, const QString& base,
                      const DisketteDrive& drive);

} // namespace kelmgz::exchange
