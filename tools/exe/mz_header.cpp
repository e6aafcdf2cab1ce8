/*
 * Converts a LoadModule to the bytes of an EXE file and back. The writer fills in a zeroed header
 * of whole paragraphs with its relocation table, then appends the image; the reader checks the
 * header's sizes before it cuts the image out and rebuilds the fixups.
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

void put16(std::vector<uint8_t> &out, size_t at, uint32_t value)
{
    // Throws rather than drop high bits, so 65536 fixups, for example, stop the write.
    if (value > 0xFFFF)
        throw std::runtime_error("EXE header field out of range");
    out[at] = (uint8_t)value;
    out[at + 1] = (uint8_t)(value >> 8);
}

// Checks no bounds: the caller must know that at + 1 lies inside the file.
uint32_t get16(const std::vector<uint8_t> &in, size_t at)
{
    return in[at] | uint32_t(in[at + 1]) << 8;
}

uint32_t paragraphs(uint32_t bytes) { return (bytes + PARAGRAPH - 1) / PARAGRAPH; }

}  // namespace

std::vector<uint8_t> write_exe(const LoadModule &module)
{
    // Two fixups need 28 + 8 = 36 bytes, so 3 paragraphs; the 12 bytes left over stay 0.
    uint32_t header_paragraphs = paragraphs(FIXED_HEADER + 4 * (uint32_t)module.fixups.size());
    uint32_t header_bytes = header_paragraphs * PARAGRAPH;
    uint32_t file_size = header_bytes + (uint32_t)module.image.size();
    uint32_t extra = module.memory_size - (uint32_t)module.image.size();

    std::vector<uint8_t> out(header_bytes, 0);
    out[0] = 'M';
    out[1] = 'Z';
    // A remainder of 0 stands for a full last page: 1300 bytes give 276 and 3 pages, 1024 bytes
    // give 0 and 2.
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
        // An entry is the offset, then the segment: fixup 0x12345 becomes 5 and 0x1234.
        put16(out, at, fixup % PARAGRAPH);
        put16(out, at + 2, fixup / PARAGRAPH);
        at += 4;
    }
    out.insert(out.end(), module.image.begin(), module.image.end());
    return out;
}

LoadModule read_exe(const std::vector<uint8_t> &exe)
{
    if (exe.size() < FIXED_HEADER || exe[0] != 'M' || exe[1] != 'Z')
        throw std::runtime_error("not an MS-DOS EXE");
    const uint32_t pages = get16(exe, PAGES), last = get16(exe, LAST_PAGE_BYTES);
    const uint32_t file_size = pages == 0 ? 0 : (last ? (pages - 1) * PAGE + last : pages * PAGE);
    const uint32_t header_bytes = get16(exe, HEADER_PARAGRAPHS) * PARAGRAPH;
    const uint32_t relocations = get16(exe, RELOCATIONS), table = get16(exe, RELOCATION_TABLE);
    // These tests keep the reads and the cut below in bounds: the table ends within the header,
    // the header within file_size, and file_size within the bytes given.
    if (file_size > exe.size() || header_bytes > file_size || table + 4 * relocations > header_bytes ||
        get16(exe, INITIAL_CS) != 0 || get16(exe, INITIAL_SS) != 0)
        throw std::runtime_error("an EXE header that this project's programs do not have");
    LoadModule module;
    module.image.assign(exe.begin() + header_bytes, exe.begin() + file_size);
    // Extra memory comes back in whole paragraphs: 100 bytes written return as 112.
    module.memory_size = (uint32_t)module.image.size() + get16(exe, MIN_ALLOC) * PARAGRAPH;
    for (uint32_t i = 0; i < relocations; i++)
        module.fixups.push_back(get16(exe, table + 4 * i + 2) * PARAGRAPH + get16(exe, table + 4 * i));
    module.entry = (uint16_t)get16(exe, INITIAL_IP);
    module.stack_top = (uint16_t)get16(exe, INITIAL_SP);
    return module;
}
