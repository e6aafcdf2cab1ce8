/*
 * Puts a run on the caller's stream as lines of text, with a copy of the last written text rows
 * kept so that a frame with unchanged text costs one line.
 */
#include "trace.h"

#include <cstring>

namespace host {

constexpr int DAC_TRACED = 60;

void Trace::frame(const emu::Frame &f) {
    const uint8_t *dac = f.dac[DAC_TRACED];
    std::fprintf(out_, "frame %llu dac60=%u,%u,%u prs=%u pan=%u cursor=%02x-%02x@%u display=%s\n",
                 (unsigned long long)f.number, dac[0], dac[1], dac[2], f.preset_row_scan, f.pixel_panning,
                 f.cursor_start, f.cursor_end, f.cursor_location, f.display_on ? "on" : "off");
    // have_text_ makes the first frame write its rows even when they are all zero, which the
    // zeroed copy would match. One changed byte is enough for every latched row to be written
    // again.
    if (have_text_ && std::memcmp(text_, f.text, sizeof text_) == 0) return;
    std::memcpy(text_, f.text, sizeof text_);
    have_text_ = true;
    static const char HEX[] = "0123456789abcdef";
    char line[emu::ROW_BYTES * 2 + 1];
    for (int row = 0; row < emu::LATCHED_ROWS; ++row) {
        for (int i = 0; i < emu::ROW_BYTES; ++i) {
            uint8_t byte = text_[row * emu::ROW_BYTES + i];
            // The high nibble comes first: 0x4f becomes 4 and f.
            line[i * 2] = HEX[byte >> 4];
            line[i * 2 + 1] = HEX[byte & 15];
        }
        line[emu::ROW_BYTES * 2] = '\0';
        std::fprintf(out_, "row %llu %02d %s\n", (unsigned long long)f.number, row, line);
    }
}

void Trace::keys(uint64_t frame, const uint8_t *bytes, size_t count) {
    std::fprintf(out_, "keys %llu", (unsigned long long)frame);
    for (size_t i = 0; i < count; ++i) std::fprintf(out_, " %02x", bytes[i]);
    std::fputc('\n', out_);
}

void Trace::end(const char *how, int status) { std::fprintf(out_, "%s %d\n", how, status); }

}  // namespace host
