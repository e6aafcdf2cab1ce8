// The ANS importer on any input; what it accepts must export and import again
// to the same file, and must be writable as a source.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ans.h"
#include "screen_source.h"
#include "screen_writer.h"

using namespace content;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Imported imported;
    try {
        imported = import_ans(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const FormatError &) {
        return 0;
    }
    const Sauce info;
    const std::string first = export_ans(imported.image, info).bytes;
    const std::string second = export_ans(import_ans(first).image, info).bytes;
    if (first != second) std::abort();
    try {
        if (!parse_screen(write_screen(imported.image, {}).text).complete()) std::abort();
    } catch (const WriteError &) {
        // more attributes than the source form has keys for
    }
    return 0;
}
