// The colour that an attribute colour (0-15) shows: through the palette
// registers and the DAC, as on the VGA. Read by the terminal's cells and
// screen-tool's show.
#ifndef PC_EMU_ATTRIBUTE_COLOUR_H
#define PC_EMU_ATTRIBUTE_COLOUR_H

#include "machine.h"
#include "picture.h"

namespace emu {

constexpr uint8_t ATTRIBUTE_COLOUR_MASK = 0x0F;
constexpr uint8_t PALETTE_MASK = 0x3F;  // a palette register's 6 bits index the DAC

// The three 8-bit components of attribute colour `colour` in this frame.
inline void attribute_rgb(const Frame &f, uint8_t colour, uint8_t out[3]) {
    const uint8_t *c = f.dac[f.palette[colour & ATTRIBUTE_COLOUR_MASK] & PALETTE_MASK];
    for (int k = 0; k < 3; ++k) out[k] = dac_to_8bit(c[k]);
}

// The same as 0xRRGGBB.
inline uint32_t attribute_rgb24(const Frame &f, uint8_t colour) {
    uint8_t c[3];
    attribute_rgb(f, colour, c);
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

}  // namespace emu

#endif
