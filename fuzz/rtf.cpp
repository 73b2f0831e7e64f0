// A help text from outside, in rich-text format: read into a document and written back, and the written text must
// read again.

#include "platform/documents/rich_text.h"
#include "platform/values/error.h"

#include <QGuiApplication>
#include <QTextDocument>

using namespace kelmgz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        QTextDocument document;
        readRichText(rtf, document);
        QTextDocument again;
        readRichText(writeRichText(document), again);
        // What we write keeps the text that we read.
        if (again.toPlainText() != document.toPlainText())
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
