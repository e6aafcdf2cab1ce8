// One reader of the art library (FUZZ_FORMAT, set by the build) on any input:
// it must never crash, and what it gives must hold together within the caps.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/art/art.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const art::Art read = art::read_art(file, {}, {art::Format::FUZZ_FORMAT, 0});
    const bool fits = read.width >= 0 && read.width <= art::MAX_COLUMNS && read.height >= 0 &&
                      read.height <= art::MAX_ROWS && read.cells.size() == size_t(read.width) * read.height * 2 &&
                      read.faults.size() <= art::MAX_FAULTS;
    const art::Font &font = read.font;
    const bool font_fits = font.glyphs.empty() || (font.height >= 1 && font.height <= 32 &&
                                                   font.glyphs.size() == size_t(font.height) * font.characters);
    for (const art::Fault &fault : read.faults)
        if (fault.offset > size) std::abort();
    if (!fits || !font_fits) std::abort();
    return 0;
}
