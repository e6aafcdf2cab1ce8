#include "mz_header.h"

#include <stdexcept>

namespace {

const uint32_t PAGE = 512;
const uint32_t PARAGRAPH = 16;
const uint32_t FIXED_HEADER = 0x1C;  // the relocation table follows at once
const uint16_t MAX_ALLOC = 0xFFFF;   // DOS's usual grant: the largest block

void put16(std::vector<uint8_t> &out, size_t at, uint32_t value)
{
    if (value > 0xFFFF)
        throw std::runtime_error("EXE header field out of range");
    out[at] = (uint8_t)value;
    out[at + 1] = (uint8_t)(value >> 8);
}

uint32_t paragraphs(uint32_t bytes) { return (bytes + PARAGRAPH - 1) / PARAGRAPH; }

}  // namespace

std::vector<uint8_t> write_exe(const LoadModule &module)
{
    uint32_t header_paragraphs = paragraphs(FIXED_HEADER + 4 * (uint32_t)module.fixups.size());
    uint32_t header_bytes = header_paragraphs * PARAGRAPH;
    uint32_t file_size = header_bytes + (uint32_t)module.image.size();
    uint32_t extra = module.memory_size - (uint32_t)module.image.size();

    std::vector<uint8_t> out(header_bytes, 0);
    out[0] = 'M';
    out[1] = 'Z';
    put16(out, 0x02, file_size % PAGE);
    put16(out, 0x04, (file_size + PAGE - 1) / PAGE);
    put16(out, 0x06, (uint32_t)module.fixups.size());
    put16(out, 0x08, header_paragraphs);
    put16(out, 0x0A, paragraphs(extra));
    put16(out, 0x0C, MAX_ALLOC);
    put16(out, 0x0E, 0);  // SS, relative to the load segment
    put16(out, 0x10, module.stack_top);
    put16(out, 0x14, module.entry);
    put16(out, 0x16, 0);  // CS, relative to the load segment
    put16(out, 0x18, FIXED_HEADER);
    size_t at = FIXED_HEADER;
    for (uint32_t fixup : module.fixups) {
        put16(out, at, fixup % PARAGRAPH);
        put16(out, at + 2, fixup / PARAGRAPH);
        at += 4;
    }
    out.insert(out.end(), module.image.begin(), module.image.end());
    return out;
}
