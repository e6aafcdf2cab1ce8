/*
 * Builds the whole file in memory. The number of fixups decides the header's size, which in turn
 * decides the file size and page counts, so these are worked out before any field is stored. Every
 * field and table entry goes through put16, which turns a value too large for its 16 bits into an
 * exception.
 */
#include "mz_header.h"

#include <stdexcept>

namespace {

const uint32_t PAGE = 512;
const uint32_t PARAGRAPH = 16;
const uint32_t FIXED_HEADER = 0x1C;  // the relocation table follows at once
const uint16_t LARGEST_BLOCK = 0xFFFF;  // the most memory to ask for: DOS grants all it has

// The header's 16-bit fields, by offset. Segments are relative to the load
// segment; the checksum and overlay number stay 0.
const size_t LAST_PAGE_BYTES = 0x02, PAGES = 0x04, RELOCATIONS = 0x06, HEADER_PARAGRAPHS = 0x08,
             MIN_ALLOC = 0x0A, MAX_ALLOC = 0x0C, INITIAL_SS = 0x0E, INITIAL_SP = 0x10,
             INITIAL_IP = 0x14, INITIAL_CS = 0x16, RELOCATION_TABLE = 0x18;

// Stores the low byte first. The vector must already reach at + 1.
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
    // Three fixups need 28 + 12 = 40 bytes, so the header takes 3 paragraphs, or 48 bytes.
    uint32_t header_paragraphs = paragraphs(FIXED_HEADER + 4 * (uint32_t)module.fixups.size());
    uint32_t header_bytes = header_paragraphs * PARAGRAPH;
    uint32_t file_size = header_bytes + (uint32_t)module.image.size();
    // Cannot wrap for a module from read_load_module, where memory_size is at least the image
    // size.
    uint32_t extra = module.memory_size - (uint32_t)module.image.size();

    std::vector<uint8_t> out(header_bytes, 0);
    out[0] = 'M';
    out[1] = 'Z';
    // 0 means that the last page is full: 1024 bytes give 0 and 2 pages, 1025 give 1 and 3.
    put16(out, LAST_PAGE_BYTES, file_size % PAGE);
    put16(out, PAGES, (file_size + PAGE - 1) / PAGE);
    put16(out, RELOCATIONS, (uint32_t)module.fixups.size());
    put16(out, HEADER_PARAGRAPHS, header_paragraphs);
    put16(out, MIN_ALLOC, paragraphs(extra));
    put16(out, MAX_ALLOC, LARGEST_BLOCK);
    put16(out, INITIAL_SS, 0);
    put16(out, INITIAL_SP, module.stack_top);
    put16(out, INITIAL_IP, module.entry);
    put16(out, INITIAL_CS, 0);
    put16(out, RELOCATION_TABLE, FIXED_HEADER);
    size_t at = FIXED_HEADER;
    for (uint32_t fixup : module.fixups) {
        // Each entry is an offset and then a segment: 0x12345 becomes 5 and 0x1234.
        put16(out, at, fixup % PARAGRAPH);
        put16(out, at + 2, fixup / PARAGRAPH);
        at += 4;
    }
    out.insert(out.end(), module.image.begin(), module.image.end());
    return out;
}
