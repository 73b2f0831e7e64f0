// Unpacking an archive from outside into a folder, as the exchange of packages and backups does.

#include "exchange/archive/packing.h"
#include "fuzz_input.h"

#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>

using namespace kelmgz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString archive = fuzz::writeInput("a.zip", data, size);
    const QString folder = QFileInfo(archive).path();
    const QString target = QDir(folder).filePath("inside/unpacked");
    QDir(folder).mkpath("inside/unpacked");
    UnattendedDesktop desktop;
    try {
        exchange::ext_zip(desktop, archive, target);
    } catch (const Error&) {
    }
    // Whatever the names in the archive say, nothing may land beside the folder it was unpacked into.
    const QStringList beside = QDir(QDir(folder).filePath("inside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList top = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (beside != QStringList{"unpacked"} || top != QStringList{"a.zip", "inside"})
        std::abort();
    return 0;
}
