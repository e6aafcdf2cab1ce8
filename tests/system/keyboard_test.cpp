// The keyboard hook: every byte the keyboard sends lands in key_down and nothing
// reaches the BIOS's own handler while the hook is in place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/display.h"
#include "frame/keyboard.h"
#include "frame/run.h"
#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

// Offsets in the BIOS data area that the BIOS's own keyboard handler updates, so a change in them
// betrays a key that reached it.
constexpr uint16_t SHIFT_FLAGS = 0x17, SHIFT_FLAGS_2 = 0x18, KEYBOARD_LEDS = 0x97;
constexpr int TUTORIAL_ITEM = 2;
// Make codes; the matching release is the same code with BREAK set.
constexpr uint8_t KEY_C = 0x2E, CAPS_LOCK = 0x3A, PRINT_SCREEN = 0x37, SCROLL_LOCK = 0x46;

// Each sequence would leave a trace if the BIOS handled it: a buffered character, changed shift or
// lock flags, a break, a reboot, a screen print or a pause. The test below checks for each of
// these.
const std::vector<std::vector<uint8_t>> BIOS_KEYS = {
    {KEY_A, KEY_A | BREAK},
    {LEFT_SHIFT, KEY_A, KEY_A | BREAK, LEFT_SHIFT | BREAK},
    {CAPS_LOCK, CAPS_LOCK | BREAK, NUM_LOCK, NUM_LOCK | BREAK},
    {CTRL, KEY_C, KEY_C | BREAK, CTRL | BREAK},
    {CTRL, GREY, SCROLL_LOCK, GREY, SCROLL_LOCK | BREAK, CTRL | BREAK},                // Ctrl-Break
    {CTRL, ALT, DEL, DEL | BREAK, ALT | BREAK, CTRL | BREAK},                          // Ctrl-Alt-Del
    {GREY, LEFT_SHIFT, GREY, PRINT_SCREEN, GREY, PRINT_SCREEN | BREAK, GREY, LEFT_SHIFT | BREAK},
    PAUSE,
};

TEST(KeyboardHook, NoKeyReachesTheBiosAndTypeAheadIsKept)
{
    emu::StartState start;
    start.type_ahead = {'d', 'i', 'r'};
    Pc pc(start);
    // Read before the run, as the values that must still be there after it.
    uint8_t shift = pc.machine().bios_data(SHIFT_FLAGS), shift_2 = pc.machine().bios_data(SHIFT_FLAGS_2);
    uint8_t leds = pc.machine().bios_data(KEYBOARD_LEDS);
    uint64_t frame = FIRST_KEY;
    for (const std::vector<uint8_t> &codes : BIOS_KEYS) {
        pc.keys.bytes(frame, codes);
        frame += 10;
    }
    pc.keys.tap(frame, DOWN, 1);  // still running, and not paused
    pc.keys.tap(frame + 10, ESC);
    // The whole program ends with code 18, so this also shows that Esc was seen and the run
    // finished normally.
    ASSERT_EQ(pc.run(), 18);

    // A key sent in one frame shows in the next shot. Down leads from item 0 to item 1.
    EXPECT_EQ(lit_item(pc.shot(frame + 1)), 1);
    // Compares the whole buffer, so it fails both if a key was added and if the waiting characters
    // were taken out.
    EXPECT_EQ(pc.machine().bios_keyboard_buffer(), start.type_ahead);
    EXPECT_FALSE(pc.machine().rebooted());
    EXPECT_FALSE(pc.machine().break_seen());
    EXPECT_FALSE(pc.machine().paused());
    EXPECT_EQ(pc.machine().print_screens(), 0);
    EXPECT_EQ(pc.machine().bios_data(SHIFT_FLAGS), shift);
    EXPECT_EQ(pc.machine().bios_data(SHIFT_FLAGS_2), shift_2);
    EXPECT_EQ(pc.machine().bios_data(KEYBOARD_LEDS), leds);
}

// In this order and no more: the data port, the acknowledge pulse on port B
// with the value read put back, the end of interrupt.
TEST(KeyboardHook, EveryInterruptReadsTheByteAcknowledgesItAndEndsTheInterrupt)
{
    Pc pc;
    pc.keys.bytes(FIRST_KEY, {DOWN, DOWN | BREAK, GREY, UP, GREY, UP | BREAK, LEFT_SHIFT, LEFT_SHIFT | BREAK});
    pc.keys.tap(20, ESC);
    ASSERT_EQ(pc.run(), 18);

    const std::vector<emu::LogEntry> &log = pc.machine().log();
    int interrupts = 0;
    for (size_t i = 0; i < log.size(); i++) {
        // The log holds an entry for each interrupt; those on other vectors are passed over.
        if (log[i].kind != emu::LogEntry::IRQ || log[i].port != KEYBOARD_VECTOR) continue;
        interrupts++;
        // The entry's value is the handler the vector led to, which must not be the BIOS's.
        ASSERT_NE(log[i].value, BIOS_KEYBOARD);
        // Takes the five log entries after the interrupt. The min keeps the slice inside the log,
        // and the size check below then fails if it is short or if something other than a port
        // access lies among the five.
        std::vector<emu::LogEntry> handler(log.begin() + i + 1, log.begin() + std::min(log.size(), i + 6));
        std::vector<std::string> ports = port_events(handler);
        ASSERT_EQ(ports.size(), 5u);
        // The test does not know what port B holds, so the value the handler read is the
        // reference. If it read 41, the writes must be C1 and then 41: bit 7 raised and dropped,
        // the other bits kept.
        unsigned port_b = handler[1].value;
        char expected[3][32];
        std::snprintf(expected[0], sizeof expected[0], "in 061=%02X", port_b);
        std::snprintf(expected[1], sizeof expected[1], "out 061 %02X", port_b | 0x80);
        std::snprintf(expected[2], sizeof expected[2], "out 061 %02X", port_b);
        // Only the port is compared, because the byte read differs from one interrupt to the next.
        EXPECT_EQ(ports[0].substr(0, 7), "in 060=");
        EXPECT_EQ(ports[1], expected[0]);
        EXPECT_EQ(ports[2], expected[1]);
        EXPECT_EQ(ports[3], expected[2]);
        EXPECT_EQ(ports[4], "out 020 20");
    }
    EXPECT_EQ(interrupts, 10);  // the eight bytes and Esc's two
    EXPECT_EQ(pc.machine().ack_pulses(), 10u);
}

// Raw byte sequences, prefixes included, so that a case can say exactly what the keyboard sends
// for a key.
struct TwinCase {
    const char *name;
    std::vector<uint8_t> press, release;
    int selected;  // from item 0
};

class KeypadTwin : public ::testing::TestWithParam<TwinCase> {};

TEST_P(KeypadTwin, ActsAsItsTwin)
{
    const TwinCase &c = GetParam();
    Pc pc;
    // Released in the next frame, well before a held key would act again after eight frames, so
    // the selection moves once at most.
    pc.keys.bytes(FIRST_KEY, c.press).bytes(FIRST_KEY + 1, c.release);
    pc.keys.tap(20, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(lit_item(pc.shot(2)), 0);
    EXPECT_EQ(lit_item(pc.shot(10)), c.selected);
}

// The grey keys send the keypad's codes behind a prefix, and the handler files a byte under its
// low seven bits, so both kinds reach the same entry. The names become test names and must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeypadTwin,
    ::testing::Values(
        TwinCase{"keypad_8", {UP}, {UP | BREAK}, 10},
        TwinCase{"grey_up", {GREY, UP}, {GREY, UP | BREAK}, 10},
        TwinCase{"grey_down_with_its_extra_shift_codes", {GREY, LEFT_SHIFT, GREY, DOWN},
                 {GREY, DOWN | BREAK, GREY, LEFT_SHIFT | BREAK}, 1},
        TwinCase{"keypad_2_with_num_lock_on", {NUM_LOCK, NUM_LOCK | BREAK, DOWN}, {DOWN | BREAK}, 1},
        TwinCase{"grey_home", {GREY, HOME}, {GREY, HOME | BREAK}, 11},
        TwinCase{"grey_page_up", {GREY, PGUP}, {GREY, PGUP | BREAK}, 11},
        TwinCase{"shifted_up", {LEFT_SHIFT, UP}, {UP | BREAK, LEFT_SHIFT | BREAK}, 10},
        TwinCase{"a_letter_moves_nothing", {KEY_A}, {KEY_A | BREAK}, 0}),
    [](const ::testing::TestParamInfo<TwinCase> &info) { return std::string(info.param.name); });

TEST(KeyboardHook, ShiftTabActsAsTab)
{
    Pc pc;
    pc.keys.tap(FIRST_KEY, HOME, 1);  // item 11, whose right link is item 4
    // Frame 12 is past the frames in which Home's action holds keys back, so Tab acts at once and
    // shows in shot 13.
    pc.keys.bytes(12, {LEFT_SHIFT, TAB}).bytes(13, {TAB | BREAK, LEFT_SHIFT | BREAK});
    pc.keys.tap(30, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(lit_item(pc.shot(12)), 11);
    EXPECT_EQ(lit_item(pc.shot(13)), 4);
}

// The BIOS takes the make code sent before the hook; the hook sees the key
// only when the keyboard repeats it.
TEST(KeyboardHook, AKeyHeldWhenTheHookGoesInCountsAsReleasedUntilItRepeats)
{
    Pc pc;
    pc.keys.press(0, DOWN);
    // No release was sent after the first press, so this one stands for the keyboard's own repeat
    // of a held key.
    pc.keys.press(30, DOWN).release(31, DOWN);
    pc.keys.tap(50, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(lit_item(pc.shot(30)), 0);
    EXPECT_EQ(lit_item(pc.shot(31)), 1);
}

// Long enough for the bytes sent in frame 1 to arrive while the hook is in place; the longest case
// sends seven.
constexpr int HOOKED_FRAMES = 6;

int hooked_for_a_while(void)
{
    start_afresh();
    install_keyboard();
    for (int i = 0; i < HOOKED_FRAMES; i++) wait_retrace();
    remove_keyboard();
    return 0;
}

// The map gives the expected value for each listed index of key_down; entries not listed are not
// checked.
struct TableCase {
    const char *name;
    std::vector<uint8_t> bytes;
    std::map<uint8_t, uint8_t> entries;
};

class HeldKeyTable : public ::testing::TestWithParam<TableCase> {};

// Every byte by one rule: bit 7 clear stores 1, set stores 0, at the byte's
// low seven bits; prefixes are bytes like any other.
TEST_P(HeldKeyTable, RecordsEveryByteByTheSameRule)
{
    const TableCase &c = GetParam();
    Pc pc;
    pc.keys.bytes(1, c.bytes);
    ASSERT_EQ(pc.run(hooked_for_a_while), 0);
    // The index is printed through int because a uint8_t would come out as a character.
    for (const auto &entry : c.entries) EXPECT_EQ(key_down[entry.first], entry.second) << int(entry.first);
    EXPECT_TRUE(pc.machine().bios_keyboard_keys().empty());
}

// The prefix cases set entry 60 or 61 with a plain byte first, so that the prefix, which has bit 7
// set, is seen to clear it. Pause sends its makes and breaks in one go and leaves nothing held;
// stopped halfway, it leaves Ctrl and Num Lock at 1.
INSTANTIATE_TEST_SUITE_P(
    Bytes, HeldKeyTable,
    ::testing::Values(
        TableCase{"make_then_break", {DOWN, DOWN | BREAK}, {{DOWN, 0}}},
        TableCase{"repeated_make", {DOWN, DOWN, DOWN}, {{DOWN, 1}}},
        TableCase{"grey_up_held", {GREY, UP}, {{UP, 1}, {0x60, 0}}},
        TableCase{"prefix_clears_entry_60", {0x60, GREY}, {{0x60, 0}}},
        TableCase{"pause_sets_and_clears", {0x61, PAUSE_PREFIX, CTRL, NUM_LOCK, PAUSE_PREFIX, CTRL | BREAK, NUM_LOCK | BREAK},
                  {{0x61, 0}, {CTRL, 0}, {NUM_LOCK, 0}}},
        TableCase{"pause_half_sent", {PAUSE_PREFIX, CTRL, NUM_LOCK}, {{CTRL, 1}, {NUM_LOCK, 1}, {0x61, 0}}},
        TableCase{"keys_held_together", {UP, DOWN, PGDN, UP | BREAK}, {{UP, 0}, {DOWN, 1}, {PGDN, 1}}}),
    [](const ::testing::TestParamInfo<TableCase> &info) { return std::string(info.param.name); });

int hook_twice_unhook_twice(void)
{
    start_afresh();
    install_keyboard();
    install_keyboard();
    remove_keyboard();
    remove_keyboard();
    return 0;
}

TEST(KeyboardHook, ASecondInstallAndARemoveWithNothingInstalledChangeNothing)
{
    Pc pc;
    ASSERT_EQ(pc.run(hook_twice_unhook_twice), 0);
    std::vector<std::string> events = resource_events(pc.machine().log());
    // The first install reads the vector and sets it, and the first remove sets it back; the
    // second call of each adds nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "get 09");
    EXPECT_NE(events[1], keyboard_vector_set(BIOS_KEYBOARD));
    // Had the second install saved the hook's own address as the old handler, this would put the
    // hook back instead of the BIOS's.
    EXPECT_EQ(events[2], keyboard_vector_set(BIOS_KEYBOARD));
    EXPECT_EQ(pc.machine().vector(KEYBOARD_VECTOR), BIOS_KEYBOARD);
}

// Far more taps than the keyboard can send in time, the last of them a
// repeat and a release: the backlog is coalesced, the release still arrives,
// so Down does not stay held, and Esc typed after the flood closes the page.
TEST(KeyboardFlood, NoKeyStaysHeldAndAKeyAfterTheFloodIsSeen)
{
    constexpr int TAPS = 1023;
    // Frame numbers: the flood begins, its backlog has been worked off, a second look 100 frames
    // later, and Esc.
    constexpr uint64_t FLOOD = 100, SETTLED = 200, LATER = 300, CLOSE = 310;
    Pc pc;
    // The page must be open before the flood starts, or the taps would move the menu's selection
    // instead.
    ASSERT_LT(open_item(pc.keys, TUTORIAL_ITEM, FIRST_KEY), FLOOD);
    std::vector<uint8_t> flood;
    // Each tap is four bytes, so with the six below the flood is 4098 bytes, all queued for one
    // frame.
    for (int i = 0; i < TAPS; i++) flood.insert(flood.end(), {GREY, DOWN, GREY, DOWN | BREAK});
    flood.insert(flood.end(), {GREY, DOWN, GREY, DOWN, GREY, DOWN | BREAK});
    pc.keys.bytes(FLOOD, flood);
    pc.keys.tap(CLOSE, ESC);
    // The first Esc closes the page; this one, sent when the menu is back, ends the program.
    pc.keys.tap(CLOSE + 20, ESC);
    ASSERT_EQ(pc.run(), 18);

    const Item &tutorial = ITEMS[TUTORIAL_ITEM];
    const int settled = offset_seen(pc.shot(SETTLED), tutorial.image, tutorial.height, 0);
    // Without this check, two shots that both failed to match the page would compare equal below
    // and pass.
    ASSERT_NE(settled, NOT_SEEN);
    EXPECT_EQ(offset_seen(pc.shot(LATER), tutorial.image, tutorial.height, settled), settled)
        << "the page went on scrolling: Down stayed held";
    EXPECT_TRUE(shows_menu(pc.shot(CLOSE + 10))) << "Esc after the flood did not close the page";
}

// Down held since before the hook (the BIOS took its make code) repeats
// through a flood that keeps the backlog long: its first repeat is the hook's
// first sight of it, not a repeat of a key already down, and arrives soon.
TEST(KeyboardFlood, AKeyHeldSinceBeforeTheHookIsSeenAtItsFirstRepeat)
{
    constexpr uint64_t FLOOD = 5, FLOOD_END = 40, SOON = 15, RELEASE = 60;
    constexpr int TAPS_A_FRAME = 50;
    Pc pc;
    pc.keys.press(0, DOWN);
    for (uint64_t frame = FLOOD; frame < FLOOD_END; frame++) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < TAPS_A_FRAME; i++) bytes.insert(bytes.end(), {KEY_A, KEY_A | BREAK});
        bytes.push_back(DOWN);
        pc.keys.bytes(frame, bytes);
    }
    pc.keys.release(RELEASE, DOWN);
    pc.keys.tap(RELEASE + 20, ESC);
    ASSERT_EQ(pc.run(), 18);

    EXPECT_EQ(lit_item(pc.shot(FLOOD)), 0);
    EXPECT_NE(lit_item(pc.shot(SOON)), 0) << "Down's repeats were dropped as those of a key already down";
    EXPECT_EQ(lit_item(pc.shot(RELEASE + 10)), lit_item(pc.shot(RELEASE + 19))) << "Down stayed held";
}

}  // namespace
}  // namespace systest
