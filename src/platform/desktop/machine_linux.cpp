/*
 * Answers the questions about the workstation on Linux, taking memory figures from the kernel's
 * text reports under /proc, the user from the password database and the volume of a path from Qt.
 * Nothing is cached between calls except the two compiled patterns.
 */
#include "platform/desktop/machine.h"

#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

namespace kelmgz {

namespace {

/// A line such as "MemTotal:  16314276 kB" of one of the kernel's reports, in bytes.
qint64 reportedBytes(const char* report, const QByteArray& name)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The colon keeps a name from matching a longer one that begins with it. Runs of spaces
        // are collapsed first, so "VmRSS:   2048 kB" splits into three parts and gives 2048 * 1024
        // = 2097152.
        if (line.startsWith(name + ':'))
            return line.simplified().split(' ').value(1).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

QString loginName()
{
    const passwd* user = getpwuid(geteuid());
    // A user without a password entry is shown by the numeric id.
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
}

QString networkIdentity()
{
    // Only the part before the first dot is kept: "pc7.lan" becomes "pc7".
    return QSysInfo::machineHostName().section('.', 0, 0) + " # " + loginName();
}

bool isOnLocalDisk(const QString& path)
{
    // Matches by prefix, so "nfs" covers "nfs4" too. The dot after "fuse" leaves "fuseblk", used
    // for local disks, out.
    static const QRegularExpression remoteType("^(nfs|cifs|smb|9p|afs|ceph|fuse\\.)");
    static const QRegularExpression removableRoot("^(/run)?/media/");
    const QStorageInfo volume(path);
    return volume.isValid() && !QString(volume.fileSystemType()).contains(remoteType)
           && !volume.rootPath().contains(removableRoot);
}

qint64 pam(MemoryFigure figure)
{
    const auto bytes = [](const char* name) { return reportedBytes("/proc/meminfo", name); };
    switch (figure) {
    case MemoryFigure::LoadPercent:
        // With 16000 in total and 4000 available the load is 100 - 25 = 75. The lower bound of 1
        // prevents a division by zero when the report cannot be read.
        return 100 - 100 * bytes("MemAvailable") / std::max<qint64>(bytes("MemTotal"), 1);
    case MemoryFigure::PhysicalTotal:
        return bytes("MemTotal");
    case MemoryFigure::PhysicalFree:
        return bytes("MemAvailable");
    case MemoryFigure::VirtualTotal:
        return bytes("MemTotal") + bytes("SwapTotal");
    case MemoryFigure::VirtualFree:
        return bytes("MemAvailable") + bytes("SwapFree");
    }
    return -1;
}

ProcessMemory processMemory()
{
    return {reportedBytes("/proc/self/status", "VmSize"), reportedBytes("/proc/self/status", "VmRSS")};
}

void releaseSpareMemory()
{
    malloc_trim(0);
}

} // namespace kelmgz
