// The small pack's images and table as the host build compiles them in.
#ifndef TESTS_PACK_SMALL_PACK_H
#define TESTS_PACK_SMALL_PACK_H

#include <stdint.h>

#include "pc/pack.h"

extern const pack_table small_pack;
extern const uint8_t small_menu_image[];
extern const uint8_t small_short_image[];
extern const uint8_t small_long_image[];
extern const uint8_t small_longer_image[];

// What make_small_pack draws: each page row names its page and its number.
const int SMALL_MENU_ROWS = 25;
const int SMALL_SHORT_ROWS = 20, SMALL_LONG_ROWS = 300, SMALL_LONGER_ROWS = 420;
const uint8_t SMALL_SELECTED = 0x0C, SMALL_UNSELECTED = 0x0E;

#endif
