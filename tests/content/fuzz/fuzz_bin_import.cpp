// The BIN importer on any input; what it accepts must come back exactly
// through export and import.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bin.h"

using namespace content;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Imported imported;
    try {
        imported = import_bin(std::string_view(reinterpret_cast<const char *>(data), size), 80);
    } catch (const FormatError &) {
        return 0;
    }
    const Sauce info = imported.sauce ? *imported.sauce : Sauce{};
    if (!(import_bin(export_bin(imported.image, info)).image == imported.image)) std::abort();
    return 0;
}
