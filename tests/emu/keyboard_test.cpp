// The keyboard alone: bytes sent a byte time apart, and a backlog coalesced by
// whole key events without ever losing a release.
#include "pc/emu/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "host/keys/keys.h"
#include "pc/emu/clock.h"

namespace emu {
namespace {

using Bytes = std::vector<uint8_t>;

// A tap is a prefixed make and a prefixed break, four bytes in all, so sixteen taps fill 64 bytes.
const Bytes DOWN_TAP = {0xE0, 0x50, 0xE0, 0xD0};
// Pause sends all six bytes on the press and nothing on the release.
const Bytes PAUSE = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

Bytes times(const Bytes &bytes, int n) {
    Bytes out;
    for (int i = 0; i < n; i++) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sends everything at time 0, ignoring the byte spacing, until nothing is left waiting. It shows
// which bytes survive and in what order, not when they go.
Bytes drain(Keyboard &keyboard) {
    Bytes out;
    while (keyboard_next_send(keyboard) != NEVER) out.push_back(keyboard_send(keyboard, 0));
    return out;
}

TEST(Keyboard, SendsAByteTimeApart) {
    Keyboard keyboard;
    keyboard_init(keyboard);
    EXPECT_EQ(keyboard_next_send(keyboard), NEVER);
    const Bytes tap = {0x1E, 0x9E};
    keyboard_type(keyboard, tap.data(), tap.size());
    EXPECT_EQ(keyboard_next_send(keyboard), 0u);
    EXPECT_EQ(keyboard_send(keyboard, 100), 0x1E);
    // The gap is counted from the moment the last byte was sent, not from when it was typed: sent
    // at 100, the next is due at 100 + KEYBOARD_BYTE_DOTS.
    EXPECT_EQ(keyboard_next_send(keyboard), 100 + KEYBOARD_BYTE_DOTS);
    EXPECT_EQ(keyboard_send(keyboard, 100 + KEYBOARD_BYTE_DOTS), 0x9E);
    EXPECT_EQ(keyboard_next_send(keyboard), NEVER);
}

struct FloodCase {
    const char *name;
    Bytes sent;   // already sent before the flood
    Bytes typed;  // in one go
    Bytes expected;
};

// Named by its case alone, not by its bytes, in test lists and failures.
void PrintTo(const FloodCase &c, std::ostream *out) { *out << c.name; }

class KeyboardFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(KeyboardFlood, CoalescesWhatWaits) {
    const FloodCase &c = GetParam();
    Keyboard keyboard;
    keyboard_init(keyboard);
    keyboard_type(keyboard, c.sent.data(), c.sent.size());
    // Draining here puts these bytes beyond coalescing. They only settle which keys are down, or
    // whether a prefix is still open, when the flood arrives.
    drain(keyboard);
    keyboard_type(keyboard, c.typed.data(), c.typed.size());
    EXPECT_EQ(drain(keyboard), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardFlood,
    ::testing::Values(
        FloodCase{"a_backlog_within_the_limit_is_sent_as_typed", {}, times(DOWN_TAP, 16), times(DOWN_TAP, 16)},
        FloodCase{"taps_go_oldest_first_and_the_last_release_stays", {},
                  times(DOWN_TAP, 1023) + Bytes{0xE0, 0x50, 0xE0, 0x50, 0xE0, 0xD0}, times(DOWN_TAP, 16)},
        FloodCase{"a_key_typed_after_the_flood_stays", {}, times(DOWN_TAP, 100) + Bytes{0x01, 0x81},
                  times(DOWN_TAP, 15) + Bytes{0x01, 0x81}},
        FloodCase{"a_held_keys_repeats_collapse_and_its_release_stays", {0xE0, 0x50},
                  times({0xE0, 0x50}, 100) + Bytes{0xE0, 0xD0}, {0xE0, 0xD0}},
        FloodCase{"a_held_key_let_go_and_pressed_again_stays_held", {0x01},
                  Bytes{0x81, 0x01} + times(DOWN_TAP, 30), Bytes{0x81, 0x01} + times(DOWN_TAP, 15)},
        FloodCase{"the_code_after_a_prefix_already_sent_stays", {0xE0},
                  Bytes{0x50} + times(DOWN_TAP, 20), Bytes{0x50, 0xE0, 0xD0} + times(DOWN_TAP, 15)},
        FloodCase{"pause_taps_go_oldest_first_and_a_prefix_whose_code_is_to_come_stays", {},
                  times(PAUSE, 20) + Bytes{0xE0}, times(PAUSE, 10) + Bytes{0xE0}},
        FloodCase{"prefixes_without_their_codes_go", {}, times({0xE0}, 100) + Bytes{0x01, 0x81},
                  Bytes{0xE0, 0x01, 0x81}},
        FloodCase{"pause_with_ctrl_held_releases_ctrl_once", {0x1D}, times(PAUSE, 20) + Bytes{0x9D},
                  PAUSE + times(PAUSE, 9)},
        FloodCase{"a_pause_half_typed_is_kept_whole", {}, times(DOWN_TAP, 20) + Bytes{0xE1, 0x1D},
                  times(DOWN_TAP, 15) + Bytes{0xE1, 0x1D}}),
    [](const ::testing::TestParamInfo<FloodCase> &info) { return std::string(info.param.name); });

// A key whose make code went to the receiver before it changed: the new one
// keeps nothing of it, so its next make is no repeat.
TEST(Keyboard, AfterTheReceiverChangesNoKeyCountsAsDown) {
    Keyboard keyboard;
    keyboard_init(keyboard);
    const Bytes held = {0x50};
    keyboard_type(keyboard, held.data(), held.size());
    drain(keyboard);
    keyboard_receiver_changed(keyboard);
    const Bytes typed = times({0x1E, 0x9E}, 40) + Bytes{0x50, 0x50};
    keyboard_type(keyboard, typed.data(), typed.size());
    EXPECT_EQ(drain(keyboard), times({0x1E, 0x9E}, 31) + Bytes{0x50});
}

// Every key of the keyboard tapped far faster than it can be sent: the
// backlog stays within the limit and a key typed after the flood arrives.
TEST(Keyboard, AFloodOfAnyKeyStaysWithinTheBacklog) {
    constexpr int TAPS = 1000;
    const Bytes esc_tap = {0x01, 0x81};
    for (size_t k = 0; k < host::key_count(); ++k) {
        const host::key_info &key = host::key_table()[k];
        const Bytes tap = Bytes(key.make, key.make + key.make_length) +
                          Bytes(key.break_codes, key.break_codes + key.break_length);
        Keyboard keyboard;
        keyboard_init(keyboard);
        size_t longest = 0;
        for (int i = 0; i < TAPS; ++i) {
            keyboard_type(keyboard, tap.data(), tap.size());
            longest = std::max(longest, keyboard.waiting.size());
        }
        keyboard_type(keyboard, esc_tap.data(), esc_tap.size());
        EXPECT_LE(longest, BACKLOG_BYTES) << key.name;
        const Bytes sent = drain(keyboard);
        ASSERT_GE(sent.size(), esc_tap.size()) << key.name;
        EXPECT_EQ(Bytes(sent.end() - 2, sent.end()), esc_tap) << key.name;
    }
}

}  // namespace
}  // namespace emu
