// The screen source parser and the pack's rules on any input; a source that
// parses cleanly must come back unchanged through the writer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pack_rules.h"
#include "screen_source.h"
#include "screen_writer.h"

using namespace content;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ParsedScreen parsed = parse_screen(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const char *name : {"menu", "tutorial", "entry_6", "unknown"})
        check_pack_rules(name, parsed.image, parsed.map);
    if (!parsed.complete()) return 0;
    const ParsedScreen again = parse_screen(write_screen(parsed.image, parsed.comments).text);
    if (!again.complete() || !(again.image == parsed.image)) std::abort();
    return 0;
}
