// A zip archive from outside: its list of entries and the content of each.

#include "platform/files/zip.h"
#include "fuzz_input.h"

using namespace kelmgz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput("a.zip", data, size);
    try {
        ZipReader reader(path);
        for (int index = 0; index < reader.entries().size(); ++index) {
            try {
                reader.read(index, [](QByteArrayView) {});
            } catch (const Error&) {
            }
        }
        reader.verify();
    } catch (const Error&) {
    }
    return 0;
}
