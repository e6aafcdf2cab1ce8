// The palette registers as the BIOS sets them for 80x25 colour text (colour 6
// at 20, the bright colours at 56 to 63): the frames these tests build use it.
#ifndef TESTS_HOST_STANDARD_PALETTE_H
#define TESTS_HOST_STANDARD_PALETTE_H

#include <cstdint>

namespace host {

constexpr uint8_t STANDARD_PALETTE[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace host

#endif
