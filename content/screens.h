// The stored screens compiled into the program. Each is a screen_image: rows of
// 80 cells, character then attribute, no header. The build makes them from the
// sources beside this file. On the real machine each symbol is a far reference
// to an image that starts a segment of its own.
#ifndef CONTENT_SCREENS_H
#define CONTENT_SCREENS_H

#include <stdint.h>

extern const uint8_t menu_image[];          // 26 rows stored, 25 shown
extern const uint8_t editorial_image[];     // 34 rows
extern const uint8_t results_image[];       // 29 rows
extern const uint8_t tutorial_image[];      // 150 rows
extern const uint8_t hall_of_fame_image[];  // 43 rows
extern const uint8_t entry_4_image[];       // the larger category, in results order
extern const uint8_t entry_5_image[];
extern const uint8_t entry_6_image[];       // 24 rows stored, 23 shown
extern const uint8_t entry_7_image[];
extern const uint8_t entry_8_image[];
extern const uint8_t entry_9_image[];
extern const uint8_t entry_10_image[];
extern const uint8_t entry_11_image[];      // the smaller category's only entry

#endif
