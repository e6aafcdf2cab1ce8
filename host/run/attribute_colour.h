// The colour that an attribute colour (0-15) shows: through the palette
// registers and the DAC, as on the VGA. Read by the terminal's cells, the
// window's picture cache and screen-tool's show.
#ifndef HOST_RUN_ATTRIBUTE_COLOUR_H
#define HOST_RUN_ATTRIBUTE_COLOUR_H

#include "pc/emu/machine.h"
#include "pc/emu/picture.h"

namespace host {

constexpr uint8_t ATTRIBUTE_COLOUR_MASK = 0x0F;
constexpr uint8_t PALETTE_MASK = 0x3F;  // a palette register's 6 bits index the DAC

// The three 8-bit components of attribute colour `colour` in this frame.
inline void attribute_rgb(const emu::Frame &f, uint8_t colour, uint8_t out[3]) {
    const uint8_t *c = f.dac[f.palette[colour & ATTRIBUTE_COLOUR_MASK] & PALETTE_MASK];
    for (int k = 0; k < 3; ++k) out[k] = emu::dac_to_8bit(c[k]);
}

// The same as 0xRRGGBB.
inline uint32_t attribute_rgb24(const emu::Frame &f, uint8_t colour) {
    uint8_t c[3];
    attribute_rgb(f, colour, c);
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

}  // namespace host

#endif
