// The toolchain probe: a small real-mode program that proves the start-up
// code, far references from data and from code, the EXE relocations, the
// interrupt entry and standard output before the real program links.
//
// It shows probe_d (the image furthest into the program, past 64 KB), hooks
// vector 9 until Esc is pressed and released, then writes a line of sums and
// the sign-off, and returns the sign-off's count as the exit status.
#include "pc/dos/far.h"
#include "pc/pc.h"
#include "tests/dos/esc_key.h"
#include "tests/dos/probe_screens.h"

extern const uint8_t probe_a_image[], probe_b_image[], probe_c_image[], probe_d_image[];

// Far references in constant data: each needs its own relocation.
static const far_ref screens[PROBE_SCREEN_COUNT] = {
    (far_ref)probe_a_image,
    (far_ref)probe_b_image,
    (far_ref)probe_c_image,
    (far_ref)probe_d_image,
};

static const uint16_t TEXT_SEGMENT = 0xB800;
static const uint16_t SCREEN_CELLS = 2000;
static const uint16_t ROW_BYTES = 160;

static uint16_t far_sum(uint16_t segment, uint16_t offset, uint16_t bytes)
{
    uint16_t sum = 0;
    for (uint16_t i = 0; i < bytes; i++)
        sum = (uint16_t)(sum * 31 + far_read_byte(segment, (uint16_t)(offset + i)));
    return sum;
}

static char *put_hex(char *out, uint16_t value)
{
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = "0123456789abcdef"[(value >> shift) & 0xF];
    return out;
}

int pc_main(void)
{
    char line[64];
    char *p = line;
    for (uint8_t k = 0; k < PROBE_SCREEN_COUNT; k++) {
        *p++ = (char)('a' + k);
        *p++ = '=';
        p = put_hex(p, far_sum(far_segment(screens[k]), far_offset(screens[k]), PROBE_SCREEN_BYTES[k]));
        *p++ = ' ';
    }
    // A far reference in code, with an offset added: rows 1 to 25 of probe_d.
    pc_video_copy(0, (far_ref)probe_d_image + ROW_BYTES, SCREEN_CELLS);
    *p++ = 'v';
    *p++ = '=';
    p = put_hex(p, far_sum(TEXT_SEGMENT, 0, 2 * SCREEN_CELLS));
    *p++ = '\n';

    hook_keyboard();
    wait_for_esc();
    unhook_keyboard();

    pc_write_stdout(line, (uint16_t)(p - line));
    return pc_write_stdout("dusk tundra 1997\n\n", 18);
}
