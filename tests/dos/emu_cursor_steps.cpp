// The probe's cursor line as the emulated PC gives it: the same calls through
// the emulated BIOS, CRT controller registers 0Ah and 0Bh read back through
// its ports after each. The DOSBox test expects the probe to print this line.
#include <cstdio>

#include "pc/emu/bios_data.h"
#include "pc/emu/bios_video.h"
#include "pc/emu/vga.h"
#include "tests/dos/cursor_steps.h"

namespace {

constexpr uint16_t CRTC_INDEX = 0x3D4, CRTC_DATA = 0x3D5;
constexpr uint8_t CURSOR_EMULATION_OFF = 0x01;

emu::Vga vga;
uint8_t bda[emu::BIOS_DATA_BYTES];

void bios_video(uint16_t ax, uint16_t cx) {
    pc_regs regs{ax, 0, cx, 0};
    emu::bios_int10(vga, bda, regs);
}

void set_shape(uint16_t cx) { bios_video(0x0100, cx); }
void set_mode_3() { bios_video(emu::TEXT_MODE, 0); }
void load_8x8_font() { bios_video(0x1112, 0); }

void set_emulation_off(uint8_t off) {
    uint8_t &control = bda[emu::BDA_VIDEO_CONTROL];
    control = uint8_t(off ? control | CURSOR_EMULATION_OFF : control & ~CURSOR_EMULATION_OFF);
}

uint8_t crtc(uint8_t index) {
    uint8_t value = 0;
    emu::vga_out(vga, CRTC_INDEX, index);
    emu::vga_in(vga, CRTC_DATA, 0, value);
    return value;
}

void report() { std::printf(" %02x%02x", crtc(emu::CRTC_CURSOR_START), crtc(emu::CRTC_CURSOR_END)); }

}  // namespace

int main() {
    emu::vga_init(vga);
    emu::bios_set_mode(vga, bda, emu::TEXT_MODE, true);
    const cursor_calls calls = {set_shape, set_mode_3, set_emulation_off, load_8x8_font, report};
    std::printf("cursor");
    cursor_run_steps(&calls);
    std::printf("\n");
    return 0;
}
