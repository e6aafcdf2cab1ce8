// The probe's stored screens: one menu-sized and three large ones, so that the
// last starts more than 64 KB into the program. The host program that writes
// them and the probe that sums them both read their sizes here.
#ifndef TESTS_DOS_PROBE_SCREENS_H
#define TESTS_DOS_PROBE_SCREENS_H

#include <stdint.h>

static const uint8_t PROBE_SCREEN_COUNT = 4;
static const uint16_t PROBE_SCREEN_BYTES[PROBE_SCREEN_COUNT] = {4160, 32000, 24000, 24000};

#endif
