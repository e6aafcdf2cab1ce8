// The art modes probe (modes.cpp) on the emulated PC: each of its screens
// drawn as the picture shows it, in both phases of the blink, then Esc to the
// next. The DOSBox test compares MODES.EXE's screens with these.
//
// Usage: emu-modes DIR: writes DIR/state<N>_<phase>.png for N from 0.
#include <cstdio>
#include <string>

#include "pc/emu/machine.h"
#include "pc/pc.h"
#include "pc/emu/picture.h"

namespace {

constexpr uint64_t SETTLE_FRAMES = 8;        // a state is drawn within a frame of the last Esc
constexpr uint64_t BLINK_PHASE_FRAMES = 16;  // the characters' blink turns every 16 frames
constexpr uint64_t HOLD_FRAMES = 3;
constexpr uint8_t ESC_MAKE = 0x01, ESC_BREAK = 0x81;

class Shots : public emu::VirtualClockFrontEnd {
public:
    explicit Shots(std::string dir) : dir_(std::move(dir)) {}
    emu::Machine *machine = nullptr;
    bool failed = false;

    void frame(const emu::Frame &f) override {
        const uint64_t at = f.number - state_start_;
        if (at == SETTLE_FRAMES || at == SETTLE_FRAMES + BLINK_PHASE_FRAMES) save(f, at == SETTLE_FRAMES ? 0 : 1);
        if (at == SETTLE_FRAMES + BLINK_PHASE_FRAMES + 1) machine->key_bytes(&ESC_MAKE, 1);
        if (at == SETTLE_FRAMES + BLINK_PHASE_FRAMES + 1 + HOLD_FRAMES) {
            machine->key_bytes(&ESC_BREAK, 1);
            state_start_ = f.number;
            ++state_;
        }
    }

private:
    void save(const emu::Frame &f, int phase) {
        static emu::Picture picture;
        emu::render(f, picture);
        const std::string path = dir_ + "/state" + std::to_string(state_) + "_" + std::to_string(phase) + ".png";
        if (!emu::write_png(picture, path)) failed = true;
    }

    std::string dir_;
    uint64_t state_start_ = 0;
    int state_ = 0;
};

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: emu-modes DIR\n");
        return 2;
    }
    if (!emu::load_font()) return 1;
    Shots shots(argv[1]);
    emu::Machine machine(emu::StartState{}, shots);
    shots.machine = &machine;
    const int status = machine.run(pc_main);
    return status == 0 && !shots.failed ? 0 : 1;
}
