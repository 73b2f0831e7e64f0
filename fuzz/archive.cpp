// Unpacking an archive from outside into a folder, as the exchange of packages and backups does.

#include "exchange/archive/packing.h"
#include "fuzz_input.h"

#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>

using namespace kelmgz;

namespace {

/// Answers every question with its default and shows nothing.
class QuietDesktop : public Desktop {
public:
    Answer show(const Message& message) override { return message.preset; }
    void notice(const QString&, int) override {}
    bool noticeAndWait(const QString&) override { return true; }
    void setStatus(const QString&) override {}
    std::unique_ptr<Progress> progress(const QString&, Stoppable) override { return std::make_unique<NoProgress>(); }
    QString chooseFile(const FileRequest&) override { return {}; }
    QString chooseFileToSave(const FileRequest&) override { return {}; }
    QString chooseFolder(const FileRequest&) override { return {}; }
    std::optional<QColor> chooseColour(const QColor&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }

private:
    class NoProgress : public Progress {
    public:
        void setText(const QString&) override {}
        void advance(qint64, qint64) override {}
    };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString archive = fuzz::writeInput("a.zip", data, size);
    const QString folder = QFileInfo(archive).path();
    const QString target = QDir(folder).filePath("inside/unpacked");
    QDir(folder).mkpath("inside/unpacked");
    QuietDesktop desktop;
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
