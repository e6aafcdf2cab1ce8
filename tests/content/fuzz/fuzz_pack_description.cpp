// A pack folder's description on any input: every fault at a place within the
// text, and the labels' links, given or worked out, naming labels that exist.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/pack/description.h"
#include "common/pack/links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::vector<pack::Fault> faults;
    const pack::Description description = pack::read_description(text, "pack.txt", faults);
    for (const pack::Fault &fault : faults)
        if (fault.line < 1 || fault.column < 1 || size_t(fault.column) > size + 1) std::abort();
    std::vector<pack::Run> runs;
    for (const pack::Label &label : description.labels) {
        if (label.col + label.width > pack::MENU_COLUMNS || label.row >= pack::MENU_ROWS) std::abort();
        runs.push_back({label.col, label.row, label.width});
    }
    const int count = int(runs.size());
    for (int i = 0; i < count; ++i) {
        const pack::Links links = description.labels[size_t(i)].links.value_or(pack::links_of(runs, i));
        for (int to : links)
            if (to < 0 || to >= count) std::abort();
    }
    if (count && (description.home >= count || description.end >= count)) std::abort();
    return 0;
}
