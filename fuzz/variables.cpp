// A variable file from outside: every value, and storing and reading back what was read.

#include "fuzz_input.h"
#include "platform/files/variable_file.h"
#include "platform/values/error.h"

using namespace kelmgz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput("v.mem", data, size);
    try {
        const Variables variables = Variables::load(path);
        for (const QString& name : variables.names())
            (void)variables.value(name).text();
        const QString copy = fuzz::writeFile("copy.mem", {});
        variables.save(copy);
        const Variables again = Variables::load(copy);
        // What was stored must read back as it was.
        if (again.names() != variables.names())
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
