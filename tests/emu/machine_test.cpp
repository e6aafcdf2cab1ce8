// The whole machine: pc/pc.h answered by the devices, frames, interrupts,
// idle skipping, power-off and start states.
#include "pc/emu/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pc/emu/clock.h"
#include "test_programs.h"

namespace emu {
namespace {

using namespace test_programs;

// Runs small DOS-style programs on an emulated machine and checks what came out: the frames handed
// to a front end, the access log and the device state. Most tests go through the fixture's run(),
// which builds a fresh Machine around the shared recorder and points current_machine at it. Keys
// and power-off are injected from inside the frame callback, so they must be set up before run().
// Programs take no arguments and leave their findings in globals, which the test reads once run()
// has returned. The tests with a front end of their own build the Machine directly and set its
// back pointer by hand.
constexpr uint64_t SAFETY_FRAMES = 10000;

// The machine pointer must be set before the first frame arrives, since frame() dereferences it;
// run() does this.
struct Recorder : VirtualClockFrontEnd {
    std::vector<uint64_t> numbers, starts_at, latched_at;  // latched_at: when frame() was called
    Frame last;
    Machine *machine = nullptr;
    std::function<void(const Frame &)> on_frame;
    void frame(const Frame &f) override {
        if (f.number >= SAFETY_FRAMES) machine->power_off();  // a stuck program fails, not hangs
        numbers.push_back(f.number);
        starts_at.push_back(f.starts_at);
        // Taken from the machine's clock and not from the frame, so it can be earlier than
        // starts_at when a frame is handed out ahead of its display.
        latched_at.push_back(machine->dots());
        last = f;
        // Called last, so a callback that powers off or sends keys finds this frame already
        // recorded.
        if (on_frame) on_frame(f);
    }
};

// Programs are plain function pointers without parameters, so this global is how they reach the
// machine they run on.
Machine *current_machine;

std::vector<uint64_t> irq_times_of(const Machine &machine) {
    std::vector<uint64_t> times;
    for (const LogEntry &e : machine.log()) {
        if (e.kind == LogEntry::IRQ) times.push_back(e.time);
    }
    return times;
}

class MachineTest : public ::testing::Test {
protected:
    // Replaces the machine but keeps the recorder: a second run in one test appends to the same
    // vectors and calls the same on_frame unless the test resets them.
    int run(int (*entry)(), const StartState &start = StartState()) {
        machine.reset(new Machine(start, recorder));
        recorder.machine = machine.get();
        current_machine = machine.get();
        return machine->run(entry);
    }
    // Sends bytes when frame `at` begins.
    void keys_at(uint64_t at, std::vector<uint8_t> bytes) {
        // The earlier callback is kept by value and called first, so several keys_at and
        // power_off_at calls stack up. Assigning on_frame directly afterwards would drop them all.
        auto previous = recorder.on_frame;
        recorder.on_frame = [this, at, bytes, previous](const Frame &f) {
            if (previous) previous(f);
            // Tied to the moment the frame is handed out, which for a program spinning on the
            // retrace comes before the frame's display start.
            if (f.number == at) machine->key_bytes(bytes.data(), bytes.size());
        };
    }
    void power_off_at(uint64_t at) {
        auto previous = recorder.on_frame;
        recorder.on_frame = [this, at, previous](const Frame &f) {
            if (previous) previous(f);
            if (f.number == at) machine->power_off();
        };
    }
    size_t count(LogEntry::Kind kind) const {
        size_t n = 0;
        for (const LogEntry &e : machine->log()) n += e.kind == kind;
        return n;
    }
    Recorder recorder;
    std::unique_ptr<Machine> machine;
};

uint64_t retrace_start_of(uint64_t t) {
    // Goes back to the start of the frame that holds t, then forward to its retrace line, so the
    // result is later than t when t falls in the visible part.
    return t - dots_in_frame(t) + RETRACE_START_LINE * DOTS_PER_LINE;
}

// Waits for the retrace five times; each time copies a screen and writes the
// fine-scroll and DAC registers, noting when the work began and ended.
uint64_t work_began[5], work_ended[5];
int retrace_work() {
    for (int i = 0; i < 5; ++i) {
        wait_retrace();
        work_began[i] = current_machine->dots();
        // 2000 cells are the full 80 by 25 text screen.
        pc_video_copy(0, far_ref(screen_cells), 2000);
        set_fine_scroll(8, 8);
        set_dac(60, 63, 0, 0);
        work_ended[i] = current_machine->dots();
    }
    return 0;
}

TEST_F(MachineTest, WorkAfterARetraceWaitFallsInsideTheRetrace) {
    run(retrace_work);
    for (int i = 0; i < 5; ++i) {
        uint64_t retrace = retrace_start_of(work_began[i]);
        // The machine starts at dot 0, ahead of frame 0's retrace, so wait i must return in frame
        // i; a missed retrace would shift all later ones.
        EXPECT_EQ(frame_of(work_began[i]), uint64_t(i)) << "one retrace a frame";
        EXPECT_GE(work_began[i], retrace);
        EXPECT_LT(work_ended[i], retrace + (RETRACE_END_LINE - RETRACE_START_LINE) * DOTS_PER_LINE) << i;
    }
}

uint64_t wait_times[3];
int waits_from_inside_a_retrace() {
    wait_retrace_start();
    wait_times[0] = current_machine->dots();
    wait_retrace_start();  // already in it: returns at once
    wait_times[1] = current_machine->dots();
    wait_retrace();        // lets this one end, returns at the next
    wait_times[2] = current_machine->dots();
    return 0;
}

TEST_F(MachineTest, RetraceWaitsFromInsideARetrace) {
    run(waits_from_inside_a_retrace);
    // Exact equality holds because the skipped polls land on the edge itself, not on the first
    // poll after it.
    EXPECT_EQ(wait_times[0], RETRACE_START_LINE * DOTS_PER_LINE);
    EXPECT_EQ(frame_of(wait_times[1]), 0u);
    // Still frame 0, and under 100 dots later: the second wait must not sleep until another
    // retrace.
    EXPECT_LT(wait_times[1] - wait_times[0], 100u);
    EXPECT_EQ(wait_times[2], DOTS_PER_FRAME + RETRACE_START_LINE * DOTS_PER_LINE);
}

// The same waits polled with a different call between two reads, so that no
// poll is skipped: the retrace must be seen at the same moment, give or take
// the polls' own cost.
uint64_t unskipped_start;
// Reading a BIOS data byte between two status reads breaks the pattern that idle skipping looks
// for, so the clock advances poll by poll.
int unskipped_wait() {
    while (!(pc_inb(STATUS) & RETRACE)) pc_bios_data_byte(0x84);
    unskipped_start = current_machine->dots();
    return 0;
}

TEST_F(MachineTest, SkippedPollsSeeTheRetraceWhenPolledOnesDo) {
    run(unskipped_wait);
    uint64_t edge = RETRACE_START_LINE * DOTS_PER_LINE;
    EXPECT_GE(unskipped_start, edge);
    // A status read just before the edge misses it, so the edge may be noticed a round later; two
    // full rounds of both reads are allowed.
    EXPECT_LE(unskipped_start, edge + 2 * (PORT_ACCESS_DOTS + BIOS_DATA_READ_DOTS));
    run(waits_from_inside_a_retrace);
    EXPECT_EQ(wait_times[0], edge);
}

// A real clock that always wakes 4,000 dots late, past the end of a retrace.
struct LateWaker : FrontEnd {
    Machine *machine = nullptr;
    uint64_t late_by = 4000;
    void frame(const Frame &f) override {
        if (f.number >= 20) machine->power_off();
    }
    // Oversleeps whatever the machine asks for, so the clock is already beyond the short retrace
    // when the poll resumes.
    uint64_t idle(uint64_t, uint64_t until) override { return until + late_by; }
    uint64_t now(uint64_t virtual_now) override { return virtual_now; }
};

int retraces_seen;
int counts_retraces() {
    for (;;) {
        wait_retrace();
        ++retraces_seen;
    }
}

TEST(LateClock, AWakePastTheRetraceStillShowsTheEdgeThePollSleptTo) {
    LateWaker clock;
    Machine machine(StartState(), clock);
    clock.machine = &machine;
    // The program never returns and the counter is a global, so it has to be cleared before the
    // run.
    retraces_seen = 0;
    machine.run(counts_retraces);
    // Frames 0 to 19 have one retrace each before frame 20 cuts the power. A late wake that hid
    // the edge from the poll would leave the count short.
    EXPECT_EQ(retraces_seen, 20);
}

int spin_frames() {
    while (current_machine->frame_number() < 300) pc_interrupt_window();
    return 0;
}

TEST_F(MachineTest, FramesAreLatchedWhenTheirDisplayBeginsAndNoneIsLost) {
    run(spin_frames);
    // frame_number() counts frames handed out, so the program's exit at 300 means that frames 0 to
    // 299 have been recorded.
    ASSERT_GE(recorder.numbers.size(), 300u);
    for (size_t i = 0; i < recorder.numbers.size(); ++i) {
        ASSERT_EQ(recorder.numbers[i], i);
        ASSERT_EQ(recorder.starts_at[i], i * DOTS_PER_FRAME);
        // This program opens interrupt windows instead of polling the retrace, so no frame may be
        // handed out early.
        ASSERT_EQ(recorder.latched_at[i], i * DOTS_PER_FRAME);
    }
}

// Paced like the menu: a retrace wait, the frame's work inside the retrace (a
// cell, the fine scroll and DAC entry 60, all from the frame count), a look at
// the keys. With a call between two status reads no poll is a spin, so the
// machine never idles and latches every frame at its display start.
bool polls_unskipped;
// The handler the paced program installs. A test that swaps it must put keyboard_isr back for
// those that follow.
pc_handler paced_isr = keyboard_isr;
uint8_t retrace_status() {
    const uint8_t status = pc_inb(STATUS);
    if (polls_unskipped) pc_bios_data_byte(0x84);
    return status;
}

int paced_by_the_retrace() {
    hook_keyboard();
    // Comes after hook_keyboard so that paced_isr is the handler left in the vector.
    pc_set_vector(KEYBOARD_VECTOR, pc_handler_vector(paced_isr));
    // Has no exit, so the front end must power the machine off.
    for (uint16_t n = 0;; ++n) {
        // First lets a retrace already under way finish, then waits for the next to begin; without
        // this loop one retrace could be used for several rounds.
        while (retrace_status() & RETRACE) {
        }
        while (!(retrace_status() & RETRACE)) {
        }
        // The count goes in the character byte under attribute 07. With n = 70 the cell holds
        // 0x0746, and the fine scroll and the DAC red are both 6, so a frame latched one round off
        // differs in all three.
        screen_cells[0] = uint16_t(0x0700 | (n & 0xFF));
        pc_video_copy(0, far_ref(screen_cells), 1);
        set_fine_scroll(0, uint8_t(n % 16));
        set_dac(60, uint8_t(n % 64), 0, 0);
        held(0x01);
    }
}

void expect_same_frame(const Frame &a, const Frame &b) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.starts_at, b.starts_at) << a.number;
    EXPECT_EQ(std::memcmp(a.text, b.text, sizeof a.text), 0) << a.number;
    EXPECT_EQ(std::memcmp(a.dac, b.dac, sizeof a.dac), 0) << a.number;
    EXPECT_EQ(std::memcmp(a.palette, b.palette, sizeof a.palette), 0) << a.number;
    // The scalar registers are compared as one list, so a mismatch prints all of them side by side
    // for that frame.
    EXPECT_EQ(std::vector<int>({a.mode_control, a.pixel_panning, a.display_on, a.graphics, a.preset_row_scan,
                                a.max_scan_line, a.cursor_start, a.cursor_end, a.cursor_location, a.start_address}),
              std::vector<int>({b.mode_control, b.pixel_panning, b.display_on, b.graphics, b.preset_row_scan,
                                b.max_scan_line, b.cursor_start, b.cursor_end, b.cursor_location, b.start_address}))
        << a.number;
}

constexpr uint64_t PACED_FRAMES = 20;

TEST_F(MachineTest, ASpinOnTheRetraceGetsEachFrameFromTheRetraceBeforeItAsItsDisplayStartWouldShowIt) {
    std::vector<Frame> at_display, ahead;
    recorder.on_frame = [&](const Frame &f) { at_display.push_back(f); };
    // Must follow the on_frame assignment, because it wraps the callback already there; the other
    // way round the power-off would be lost.
    power_off_at(PACED_FRAMES);
    polls_unskipped = true;
    run(paced_by_the_retrace);
    // Copied out before the recorder is replaced below, which empties its vectors, its callback
    // and its machine pointer. run() sets the pointer again.
    const std::vector<uint64_t> unskipped_latched_at = recorder.latched_at;
    recorder = Recorder();
    recorder.on_frame = [&](const Frame &f) { ahead.push_back(f); };
    power_off_at(PACED_FRAMES);
    polls_unskipped = false;
    run(paced_by_the_retrace);

    // Frames 0 to 20 make 21: the last one is stored before the wrapped power-off acts on it.
    ASSERT_EQ(at_display.size(), PACED_FRAMES + 1);
    ASSERT_EQ(ahead.size(), PACED_FRAMES + 1);
    // Frame 0 is left out since no retrace comes before it.
    for (uint64_t n = 1; n <= PACED_FRAMES; ++n) {
        const uint64_t start = n * DOTS_PER_FRAME;
        ASSERT_EQ(unskipped_latched_at[n], start) << "the reference latches at the display start";
        EXPECT_EQ(ahead[n].starts_at, start);
        // The earliest allowed moment is the start of the previous frame's retrace, which lies
        // LINES_PER_FRAME - RETRACE_START_LINE lines before this display start.
        EXPECT_GE(recorder.latched_at[n], start - (LINES_PER_FRAME - RETRACE_START_LINE) * DOTS_PER_LINE) << n;
        EXPECT_LT(recorder.latched_at[n], start) << n;
        expect_same_frame(ahead[n], at_display[n]);
    }
}

constexpr uint64_t KEY_FRAME = 10;

TEST_F(MachineTest, KeysTypedAsAFrameIsHandedOutAheadReachTheKeyboardAtItsDisplayStart) {
    keys_at(KEY_FRAME, {0xE0, 0x48});
    power_off_at(KEY_FRAME + 2);
    polls_unskipped = false;
    run(paced_by_the_retrace);
    // Guards the setup: if frame 10 were handed out at its display start, the interrupt times
    // below would hold without testing anything.
    ASSERT_LT(recorder.latched_at[KEY_FRAME], KEY_FRAME * DOTS_PER_FRAME) << "typed ahead of the display start";
    const std::vector<uint64_t> irq_times = irq_times_of(*machine);
    ASSERT_EQ(irq_times.size(), 2u);
    // The first byte is held back to the display start, and the second follows one byte time after
    // that, not after the moment of typing.
    EXPECT_EQ(irq_times[0], KEY_FRAME * DOTS_PER_FRAME);
    EXPECT_EQ(irq_times[1], KEY_FRAME * DOTS_PER_FRAME + KEYBOARD_BYTE_DOTS);
}

// A real clock woken by a key halfway between a frame handed out ahead and
// its display start.
struct WokenAhead : VirtualClockFrontEnd {
    Machine *machine = nullptr;
    uint64_t shown_from = 0;  // the display start of the last frame handed out
    uint64_t woke_at = 0;
    void frame(const Frame &f) override {
        shown_from = f.starts_at;
        if (f.number >= KEY_FRAME + 2) machine->power_off();
    }
    uint64_t idle(uint64_t now, uint64_t until) override {
        // Acts once, with woke_at doubling as the flag, and only in a sleep that begins after
        // frame 10 was handed out and before its display starts. All other sleeps run their full
        // length.
        if (woke_at || shown_from != KEY_FRAME * DOTS_PER_FRAME || shown_from <= now) return until;
        static const uint8_t press[] = {0x1E};
        machine->key_bytes(press, 1);
        // With 8,000 dots left to the display start, the wake comes 4,000 dots into them.
        woke_at = now + (shown_from - now) / 2;
        return woke_at;
    }
};

// A keyboard handler that shows how many bytes it has taken, in cell 1.
void counting_isr() {
    // Runs first so that received_count already includes the byte being handled. Offset 2 is the
    // character byte of cell 1, and the digit reads correctly up to nine bytes.
    keyboard_isr();
    pc_video_write_byte(2, uint8_t('0' + received_count));
}

// Woken by a grey key just before the retrace: its second byte is due after
// the retrace, before the next display starts.
struct WokenBeforeTheRetrace : VirtualClockFrontEnd {
    static constexpr uint64_t WAKE = KEY_FRAME * DOTS_PER_FRAME + 398 * DOTS_PER_LINE;
    Machine *machine = nullptr;
    std::vector<uint8_t> counts;  // what cell 1 shows in each frame
    bool typed = false;
    void frame(const Frame &f) override {
        counts.push_back(f.text[2]);
        if (f.number >= KEY_FRAME + 2) machine->power_off();
    }
    uint64_t idle(uint64_t now, uint64_t until) override {
        // Picks the one sleep that spans WAKE, starting before it and ending after it, so that the
        // returned time lies inside the sleep.
        if (typed || now >= WAKE || until <= WAKE) return until;
        static const uint8_t grey_up[] = {0xE0, 0x48};
        machine->key_bytes(grey_up, 2);
        typed = true;
        return WAKE;
    }
};

TEST(RealClockKeys, AFrameIsNotHandedOutAheadOfAByteDueBeforeItsDisplayStart) {
    WokenBeforeTheRetrace clock;
    Machine machine(StartState(), clock);
    clock.machine = &machine;
    polls_unskipped = false;
    paced_isr = counting_isr;
    machine.run(paced_by_the_retrace);
    paced_isr = keyboard_isr;
    const std::vector<uint64_t> irq_times = irq_times_of(machine);
    ASSERT_EQ(irq_times.size(), 2u);
    // Confirms the timing the test depends on: the second interrupt falls between the end of frame
    // 10's retrace and the display start of frame 11.
    ASSERT_GT(irq_times[1], KEY_FRAME * DOTS_PER_FRAME + RETRACE_END_LINE * DOTS_PER_LINE);
    ASSERT_LT(irq_times[1], (KEY_FRAME + 1) * DOTS_PER_FRAME);
    ASSERT_EQ(clock.counts.size(), KEY_FRAME + 3);
    // Had frame 11 been handed out during the retrace, its copy of cell 1 would still show '1'.
    EXPECT_EQ(clock.counts[KEY_FRAME + 1], '2') << "the second byte's handler ran before the display started";
}

TEST(RealClockKeys, ABytePassedOnInASleepBeforeADisplayStartWhoseFrameIsOutWaitsForIt) {
    WokenAhead clock;
    Machine machine(StartState(), clock);
    clock.machine = &machine;
    current_machine = &machine;
    polls_unskipped = false;
    machine.run(paced_by_the_retrace);
    ASSERT_NE(clock.woke_at, 0u) << "no sleep across a display start whose frame was out";
    const std::vector<uint64_t> irq_times = irq_times_of(machine);
    ASSERT_EQ(irq_times.size(), 1u);
    // The byte was passed on before the display start, but frame 10 had already been handed out
    // without its effect, so the interrupt must wait for that start.
    EXPECT_EQ(irq_times[0], KEY_FRAME * DOTS_PER_FRAME) << "woke at " << clock.woke_at;
}

int copy_in_retraces() {
    for (uint16_t n = 0; n < 3; ++n) {
        wait_retrace();
        // 0x0730 is a '0' with attribute 07, so rounds 0, 1 and 2 write '0', '1' and '2'.
        screen_cells[0] = uint16_t(0x0730 + n);
        pc_video_copy(0, far_ref(screen_cells), 1);
    }
    while (current_machine->frame_number() < 5) pc_interrupt_window();
    return 0;
}

TEST_F(MachineTest, ChangesInARetraceShowInTheNextFrame) {
    std::vector<uint8_t> shown;
    recorder.on_frame = [&](const Frame &f) { shown.push_back(f.text[0]); };
    run(copy_in_retraces);
    ASSERT_GE(shown.size(), 5u);
    // Frame 0 began before any copy and shows the blank start screen; the copy made in frame n's
    // retrace appears in frame n + 1.
    EXPECT_EQ(shown[0], ' ');
    EXPECT_EQ(shown[1], '0');
    EXPECT_EQ(shown[2], '1');
    EXPECT_EQ(shown[3], '2');
}

int hooked_until_esc() {
    hook_keyboard();
    while (!held(0x01)) {
    }
    // Waits for Esc to be released too, so that its release byte goes to the hook and not to the
    // BIOS once the vector is restored.
    while (held(0x01)) {
    }
    unhook_keyboard();
    return 18;
}

TEST_F(MachineTest, HookGetsEveryByteAndTheBiosNone) {
    StartState start;
    start.type_ahead = {'d', 'i', 'r'};
    // Ctrl-Alt-Del, Ctrl-Break, Pause, Print Screen, grey Up, a letter, then Esc.
    keys_at(2, {0x1D, 0x38, 0x53, 0xD3, 0xB8, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
    keys_at(3, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA});
    keys_at(4, {0xE0, 0x48, 0xE0, 0xC8, 0x1E, 0x9E, 0x3A, 0xBA});
    keys_at(5, {0x01});
    keys_at(6, {0x81});
    EXPECT_EQ(run(hooked_until_esc, start), 18);
    // The lengths of the five batches, 34 bytes in all, so a byte that was dropped or delivered
    // twice shows up.
    EXPECT_EQ(received_count, 10 + 14 + 8 + 2);
    EXPECT_EQ(received[0], 0x1D);
    EXPECT_EQ(received[received_count - 1], 0x81);
    // The type-ahead present at the start must survive untouched, with nothing added from the
    // hooked keys.
    EXPECT_EQ(machine->bios_keyboard_buffer(), (std::vector<uint8_t>{'d', 'i', 'r'}));
    EXPECT_FALSE(machine->rebooted());
    EXPECT_FALSE(machine->break_seen());
    EXPECT_FALSE(machine->paused());
    EXPECT_EQ(machine->print_screens(), 0);
    EXPECT_EQ(machine->bios_data(0x17), 0) << "shift and lock state untouched";
    EXPECT_EQ(machine->vector(9), 0xF000E987u) << "vector put back";
    EXPECT_EQ(count(LogEntry::IRQ), size_t(received_count));
}

TEST_F(MachineTest, KeyboardBytesComeAMillisecondApart) {
    keys_at(1, {0xE0, 0x48});
    keys_at(2, {0xE0, 0xC8, 0x01});
    keys_at(3, {0x81});
    run(hooked_until_esc);
    const std::vector<uint64_t> irq_times = irq_times_of(*machine);
    ASSERT_EQ(irq_times.size(), 6u);
    EXPECT_EQ(irq_times[0], DOTS_PER_FRAME) << "a spin on the keys: frame 1 handed out at its display start";
    EXPECT_GE(irq_times[1] - irq_times[0], KEYBOARD_BYTE_DOTS);
    EXPECT_LT(irq_times[1] - irq_times[0], KEYBOARD_BYTE_DOTS + 200);
}

// A real clock woken by a key a quarter of a frame into a long sleep: the
// bytes it passes on leave the keyboard from the moment it woke, a
// millisecond apart, not from when the sleep began.
struct WokenByKeys : VirtualClockFrontEnd {
    Machine *machine = nullptr;
    std::vector<std::vector<uint8_t>> presses{{0xE0, 0x48}, {0xE0, 0xC8, 0x01}, {0x81}};
    std::vector<uint64_t> woke_at;
    void frame(const Frame &f) override {
        if (f.number >= SAFETY_FRAMES) machine->power_off();
    }
    uint64_t idle(uint64_t now, uint64_t until) override {
        // Wants more than half a frame, so that waking after a quarter lies well within the sleep.
        const bool long_sleep = until - now > DOTS_PER_FRAME / 2;
        // Press 0 is due once the frame count reaches 2, press 1 at 4 and press 2 at 6;
        // woke_at.size() serves as the index of the next press.
        const bool due = machine->frame_number() >= 2 * (woke_at.size() + 1);
        if (!long_sleep || !due || woke_at.size() == presses.size()) return until;
        const std::vector<uint8_t> &bytes = presses[woke_at.size()];
        machine->key_bytes(bytes.data(), bytes.size());
        woke_at.push_back(now + DOTS_PER_FRAME / 4);
        return woke_at.back();
    }
};

TEST(RealClockKeys, BytesPassedOnInASleepLeaveTheKeyboardWhenItEnded) {
    WokenByKeys clock;
    Machine machine(StartState(), clock);
    clock.machine = &machine;
    current_machine = &machine;
    ASSERT_EQ(machine.run(hooked_until_esc), 18);
    const std::vector<uint64_t> irq_times = irq_times_of(machine);
    ASSERT_EQ(clock.woke_at.size(), 3u);
    ASSERT_EQ(irq_times.size(), 6u);
    // The presses hold 2, 3 and 1 bytes, so they start at interrupts 0, 2 and 5. Interrupts 1, 3
    // and 4 are follow-up bytes, checked for spacing below.
    const size_t first_byte[] = {0, 2, 5};  // of each press
    for (size_t press = 0; press < 3; ++press) {
        EXPECT_GE(irq_times[first_byte[press]], clock.woke_at[press]) << "press " << press;
        EXPECT_LT(irq_times[first_byte[press]], clock.woke_at[press] + 200) << "press " << press;
    }
    for (size_t next : {1, 3, 4}) {
        EXPECT_GE(irq_times[next] - irq_times[next - 1], KEYBOARD_BYTE_DOTS) << "byte " << next;
        EXPECT_LT(irq_times[next] - irq_times[next - 1], KEYBOARD_BYTE_DOTS + 200) << "byte " << next;
    }
}

int waits_for_enter_or_esc() {
    hook_keyboard();
    while (!held(0x1C) && !held(0x01)) {
    }
    uint64_t seen_in = current_machine->frame_number();
    unhook_keyboard();
    // The exit status keeps just the low byte, so the frame number comes back whole only below
    // 256; the power-off at 100 keeps it there.
    return int(seen_in);
}

TEST_F(MachineTest, ASpinOnTwoKeysSeesAOneFramePressOfEither) {
    for (uint8_t key : {0x01, 0x1C}) {
        // Clears the callbacks of the previous key, which keys_at would otherwise wrap and send
        // again.
        recorder.on_frame = nullptr;
        keys_at(40, {key});
        keys_at(41, {uint8_t(key | 0x80)});
        power_off_at(100);
        // frame_number() is one past the frame last handed out, hence 41 while frame 40 is on
        // display.
        EXPECT_EQ(run(waits_for_enter_or_esc), 41) << "key " << int(key) << " seen while frame 40 shows";
    }
}

int isr_depth, isr_max_depth, isr_calls;
void nesting_isr() {
    ++isr_calls;
    // The maximum is taken at entry, so a nested call would raise it to 2 even though the depth is
    // back at 0 by the time the test looks.
    isr_max_depth = std::max(isr_max_depth, ++isr_depth);
    for (int i = 0; i < 20; ++i) pc_interrupt_window();  // would deliver, were interrupts enabled
    keyboard_isr();
    // Tries once more after keyboard_isr has dealt with the byte, when the next one may be
    // waiting; it must still wait until this handler returns.
    pc_interrupt_window();
    --isr_depth;
}

int nesting_program() {
    pc_set_vector(9, pc_handler_vector(nesting_isr));
    while (current_machine->frame_number() < 5) pc_interrupt_window();
    return 0;
}

TEST_F(MachineTest, HandlerRunsWithInterruptsMasked) {
    isr_depth = isr_max_depth = isr_calls = 0;
    // This program sets the vector itself and does not call hook_keyboard, so the count is cleared
    // here.
    received_count = 0;
    keys_at(1, {0x1E, 0x9E, 0x1F, 0x9F});
    run(nesting_program);
    EXPECT_EQ(isr_calls, 4);
    EXPECT_EQ(isr_max_depth, 1);
}

int eoi_less_calls;
// Takes the byte and pulses bit 7 of port 0x61 to acknowledge the keyboard, but sends no end of
// interrupt to port 0x20.
void isr_without_eoi() {
    ++eoi_less_calls;
    uint8_t b = pc_inb(0x61);
    pc_inb(0x60);
    pc_outb(0x61, uint8_t(b | 0x80));
    pc_outb(0x61, b);
}
// The reverse case: ends the interrupt but leaves out the pulse on port 0x61.
void isr_without_ack() {
    ++eoi_less_calls;
    pc_inb(0x60);
    pc_outb(0x20, 0x20);
}

int program_with(pc_handler isr) {
    pc_set_vector(9, pc_handler_vector(isr));
    while (current_machine->frame_number() < 10) pc_interrupt_window();
    return 0;
}
int without_eoi() { return program_with(isr_without_eoi); }
int without_ack() { return program_with(isr_without_ack); }

TEST_F(MachineTest, NoFurtherIrqWithoutEoiOrAcknowledge) {
    for (int (*program)() : {without_eoi, without_ack}) {
        eoi_less_calls = 0;
        recorder.on_frame = nullptr;
        keys_at(1, {0x1E, 0x9E, 0x1F, 0x9F});
        run(program);
        // Four bytes are sent, and ten frames give them ample time, yet the handler runs for the
        // first alone.
        EXPECT_EQ(eoi_less_calls, 1);
    }
}

// Counts the program's progress; a global, so that a frame callback can sample it while the
// program runs.
int bios_program_windows;
int bios_program() {
    bios_program_windows = 0;
    while (current_machine->frame_number() < 40) {
        pc_interrupt_window();
        ++bios_program_windows;
    }
    return 0;
}

TEST_F(MachineTest, BiosHandlerFillsTheBufferWhenVectorNineIsItsOwn) {
    keys_at(1, {0x2A, 0x20, 0xA0, 0xAA, 0x18, 0x98});  // shift d, o
    keys_at(2, {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});  // Ctrl-Break
    keys_at(3, {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA});
    keys_at(4, {0x1E, 0x9E});
    run(bios_program);
    EXPECT_TRUE(machine->break_seen());
    // Ctrl-Break empties the buffer, discarding the shifted d and the o, and leaves a 0x0000
    // entry. The later a is stored as scan code 0x1E over ASCII 0x61.
    EXPECT_EQ(machine->bios_keyboard_keys(), (std::vector<uint16_t>{0x0000, 0x1E61}));
    EXPECT_EQ(machine->print_screens(), 1);
    EXPECT_GE(machine->ack_pulses(), 16u);
}

TEST_F(MachineTest, BiosPauseStopsTheProgramUntilAKey) {
    std::vector<int> windows_at;
    // Set before keys_at, which wraps it. One sample is taken per frame, so the index is the frame
    // number.
    recorder.on_frame = [&](const Frame &) { windows_at.push_back(bios_program_windows); };
    keys_at(2, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    keys_at(20, {0x39, 0xB9});
    run(bios_program);
    ASSERT_GT(windows_at.size(), 22u);
    EXPECT_EQ(windows_at[10], windows_at[19]) << "no progress while paused";
    EXPECT_GT(windows_at[22], windows_at[19]) << "the space key ends the pause";
    // The key that ends the pause is swallowed and does not reach the buffer.
    EXPECT_TRUE(machine->bios_keyboard_keys().empty());
}

TEST_F(MachineTest, CtrlAltDelThroughTheBiosRestartsTheMachine) {
    keys_at(3, {0x1D, 0x38, 0x53});
    EXPECT_EQ(run(bios_program), RUN_POWERED_OFF);
    EXPECT_TRUE(machine->rebooted());
    // The bytes go in as frame 3 is handed out and the restart comes before frame 4 is, so the
    // count stops at 4.
    EXPECT_EQ(machine->frame_number(), 4u);
}

bool unwound;
int runs_forever() {
    struct Guard {
        // The program never returns, so this destructor runs only if power-off unwinds its stack.
        ~Guard() { unwound = true; }
    } guard;
    for (;;) wait_retrace();
}

TEST_F(MachineTest, PowerOffUnwindsTheProgram) {
    unwound = false;
    power_off_at(7);
    EXPECT_EQ(run(runs_forever), RUN_POWERED_OFF);
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(machine->powered_off());
    // Nothing is handed out after the frame in which the power went off.
    EXPECT_EQ(recorder.numbers.back(), 7u);
}

uint8_t unknown_read;
int touches_unknown_ports() {
    unknown_read = pc_inb(0x3BA);
    pc_outb(0x3B4, 5);
    return 0;
}

TEST_F(MachineTest, UnknownPortsReadFFAndAreLogged) {
    run(touches_unknown_ports);
    EXPECT_EQ(unknown_read, 0xFF);
    std::vector<uint16_t> unknown;
    for (const LogEntry &e : machine->log()) {
        if (e.kind == LogEntry::UNKNOWN_PORT) unknown.push_back(e.port);
    }
    EXPECT_EQ(unknown, (std::vector<uint16_t>{0x3BA, 0x3B4}));
}

int fine_scroll_and_vectors() {
    set_fine_scroll(8, 8);
    pc_regs regs{0x0100, 0, 0x0700, 0};
    pc_int10(&regs);
    // Writes back the value just read, which logs a get and a set without changing the handler.
    pc_set_vector(9, pc_get_vector(9));
    while (current_machine->frame_number() < 2) pc_interrupt_window();  // windows are not logged
    return 0;
}

TEST_F(MachineTest, LogHoldsEveryAccessInOrder) {
    run(fine_scroll_and_vectors);
    struct Want { LogEntry::Kind kind; uint16_t port; uint32_t value; } want[] = {
        {LogEntry::PORT_OUT, 0x3C0, 0x33}, {LogEntry::PORT_OUT, 0x3C0, 0x28},
        {LogEntry::PORT_OUTW, 0x3D4, 0x0808}, {LogEntry::BIOS_INT10, 0x10, 0x0100},
        {LogEntry::DOS_GET_VECTOR, 9, 0xF000E987}, {LogEntry::DOS_SET_VECTOR, 9, 0xF000E987},
    };
    const std::vector<LogEntry> &log = machine->log();
    // Stops the test on a different length, since the loop indexes want by the log's size; it also
    // catches extra entries.
    ASSERT_EQ(log.size(), std::size(want));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, want[i].kind) << i;
        EXPECT_EQ(log[i].port, want[i].port) << i;
        EXPECT_EQ(log[i].value, want[i].value) << i;
    }
    EXPECT_EQ(log[3].cx, 0x0700);
    EXPECT_EQ(recorder.last.preset_row_scan, 8) << "the word write set index and data";
    EXPECT_EQ(recorder.last.pixel_panning, 8);
    EXPECT_EQ(recorder.last.cursor_start, 7);
    EXPECT_EQ(recorder.last.cursor_end, 0);
}

int reads_the_start_screen_attr, reads_the_mode, reads_the_rows;
int reads_start_state() {
    // Function 08h returns the attribute at the cursor in AH, and function 0Fh the video mode in
    // AL. BIOS data byte 0x84 holds the number of rows less one.
    pc_regs regs{0x0800, 0, 0, 0};
    pc_int10(&regs);
    reads_the_start_screen_attr = regs.ax >> 8;
    regs = pc_regs{0x0F00, 0, 0, 0};
    pc_int10(&regs);
    reads_the_mode = regs.ax & 0xFF;
    reads_the_rows = pc_bios_data_byte(0x84) + 1;
    return 0;
}

TEST_F(MachineTest, StartStates) {
    StartState text;
    // Character and attribute pairs for the first two cells; the remaining cells must come up as
    // spaces with attribute 07.
    text.screen = {'A', 0x1E, 'B', 0x2F};
    text.cursor_row = 12;
    text.cursor_col = 40;
    text.cursor_attr = 0x9F;
    run(reads_start_state, text);
    EXPECT_EQ(reads_the_start_screen_attr, 0x9F);
    EXPECT_EQ(reads_the_mode, 3);
    EXPECT_EQ(reads_the_rows, 25);
    EXPECT_EQ(machine->text_buffer()[2], 'B');
    EXPECT_EQ(machine->text_buffer()[4], ' ');
    EXPECT_EQ(machine->text_buffer()[5], 0x07);
    // The location counts cells, not bytes: row 12, column 40 is cell 1000.
    EXPECT_EQ(recorder.last.cursor_location, 12 * 80 + 40);

    StartState fifty;
    fifty.mode = StartState::TEXT_80x50;
    run(reads_start_state, fifty);
    EXPECT_EQ(reads_the_mode, 3);
    EXPECT_EQ(reads_the_rows, 50);

    StartState graphics;
    graphics.mode = StartState::GRAPHICS;
    run(reads_start_state, graphics);
    EXPECT_NE(reads_the_mode, 3);
    EXPECT_TRUE(recorder.last.graphics);
}

int16_t sign_off_result;
int signs_off() {
    sign_off_result = pc_write_stdout("dusk tundra 1997\n\n", 18);
    return sign_off_result;
}

TEST_F(MachineTest, StandardOutputAndExitStatus) {
    // The program gets back the 18 bytes it passed, although each newline goes out as a carriage
    // return and line feed, making 20.
    EXPECT_EQ(run(signs_off), 18);
    std::string out(machine->stdout_bytes().begin(), machine->stdout_bytes().end());
    EXPECT_EQ(out, "dusk tundra 1997\r\n\r\n");
    StartState failing;
    failing.stdout_fails = true;
    EXPECT_EQ(run(signs_off, failing), 255) << "-1 reaches DOS as its low byte";
    EXPECT_TRUE(machine->stdout_bytes().empty());
    // Just the low byte of the return value survives as the exit status.
    EXPECT_EQ(run([] { return 0x1234; }), 0x34);
}

}  // namespace
}  // namespace emu
