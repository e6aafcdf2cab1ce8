// The pack archive reader on any input: it must never crash, and what it gives
// must be within the caps: entries or a refusal, never both.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/archive/pack_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const pack_archive::Listing listing = pack_archive::read_archive(bytes);
    if (!listing.refusal.empty() && !listing.entries.empty()) std::abort();
    if (listing.entries.size() > pack_archive::MAX_ENTRIES) std::abort();
    size_t total = 0;
    for (const pack_archive::Entry &entry : listing.entries) {
        if (entry.bytes.size() > pack_archive::MAX_ENTRY_BYTES) std::abort();
        total += entry.bytes.size();
    }
    if (total > pack_archive::MAX_TOTAL_BYTES) std::abort();
    return 0;
}
