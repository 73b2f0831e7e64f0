// What the operating system tells about this workstation.
#pragma once

#include <QString>

namespace kelmgz {

QString loginName();

/// "computer # user".
QString networkIdentity();

/// Whether the path lies on a fixed disk of this computer, not on a network share or a removable medium.
bool isOnLocalDisk(const QString& path);

enum class MemoryFigure { LoadPercent = 1, PhysicalTotal, PhysicalFree, VirtualTotal, VirtualFree };

/// One figure of the machine's memory, in bytes or percent.
qint64 pam(MemoryFigure figure);

/// In bytes.
struct ProcessMemory {
    qint64 reserved = 0;
    qint64 resident = 0;
};

ProcessMemory processMemory();

/// Gives the memory that the program has freed back to the system.
void releaseSpareMemory();

} // namespace kelmgz
