// The toolchain probe: a small real-mode program that proves the start-up
// code, far references from data and from code, the EXE relocations, the
// interrupt entry and standard output before the real program links.
//
// It shows probe_d (the image furthest into the program, past 64 KB), hooks
// vector 9 until Esc is pressed and released, then writes a line of sums, a
// line of the cursor registers after each of its cursor calls, and the
// sign-off, and returns the sign-off's count as the exit status.
#include "pc/dos/far.h"
#include "pc/pc.h"
#include "tests/dos/cursor_steps.h"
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

static const uint16_t BIOS_DATA_SEGMENT = 0x40, VIDEO_CONTROL = 0x87;
static const uint8_t CURSOR_EMULATION_OFF = 0x01;
static const uint16_t CRTC_INDEX = 0x3D4, CRTC_DATA = 0x3D5;
static const uint8_t CRTC_CURSOR_START = 0x0A, CRTC_CURSOR_END = 0x0B;
static const uint16_t CURSOR_LINE_BYTES = 4096;
static const uint16_t SET_CURSOR_SHAPE = 0x0100, SET_MODE_3 = 0x0003, LOAD_8X8_FONT = 0x1112;  // INT 10h AX

static char cursor_line[CURSOR_LINE_BYTES];
static char *cursor_end;

static void bios_video(uint16_t ax, uint16_t cx)
{
    struct pc_regs regs;
    regs.ax = ax;
    regs.bx = 0;
    regs.cx = cx;
    regs.dx = 0;
    pc_int10(&regs);
}

static void set_shape(uint16_t cx) { bios_video(SET_CURSOR_SHAPE, cx); }
static void set_mode_3(void) { bios_video(SET_MODE_3, 0); }
static void load_8x8_font(void) { bios_video(LOAD_8X8_FONT, 0); }

static void set_emulation_off(uint8_t off)
{
    uint8_t control = far_read_byte(BIOS_DATA_SEGMENT, VIDEO_CONTROL);
    control = (uint8_t)(off ? control | CURSOR_EMULATION_OFF : control & ~CURSOR_EMULATION_OFF);
    far_write_byte(BIOS_DATA_SEGMENT, VIDEO_CONTROL, control);
}

static uint8_t crtc(uint8_t index)
{
    pc_outb(CRTC_INDEX, index);
    return pc_inb(CRTC_DATA);
}

static void report(void)
{
    *cursor_end++ = ' ';
    cursor_end = put_hex(cursor_end, (uint16_t)(crtc(CRTC_CURSOR_START) << 8 | crtc(CRTC_CURSOR_END)));
}

// The cursor registers after each call of cursor_run_steps, as one line.
static uint16_t cursor_report(void)
{
    static const struct cursor_calls calls = {set_shape, set_mode_3, set_emulation_off, load_8x8_font, report};
    cursor_end = cursor_line;
    for (const char *word = "cursor"; *word; word++)
        *cursor_end++ = *word;
    cursor_run_steps(&calls);
    *cursor_end++ = '\n';
    return (uint16_t)(cursor_end - cursor_line);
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

    uint16_t cursor_bytes = cursor_report();
    pc_write_stdout(line, (uint16_t)(p - line));
    pc_write_stdout(cursor_line, cursor_bytes);
    return pc_write_stdout("dusk tundra 1997\n\n", 18);
}
