// The body of a word-processor document in the newer format from outside, packed as a word processor packs it: its
// tables with their spans and vertical merges.

#include "fuzz_input.h"
#include "platform/documents/documents.h"
#include "platform/files/zip.h"
#include "platform/values/error.h"

using namespace kelmgz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzz::freshFolder();
    try {
        const QString document = fuzz::writeFile("document.docx", {});
        ZipWriter writer(document);
        writer.add("word/document.xml", fuzz::writeFile("document.xml", body));
        writer.commit();
        for (const documents::TextTable& table : documents::readDocumentXml(document))
            for (const QStringList& row : table)
                (void)row.join('|');
    } catch (const Error&) {
    }
    return 0;
}
