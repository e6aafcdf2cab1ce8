// The BIOS's keyboard handler alone: scan codes of set 1 in, the data area out.
#include "pc/emu/bios_keyboard.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "pc/emu/bios_data.h"

namespace emu {
namespace {

// The handler keeps its state in both the keyboard struct and the data area, so the two are always
// passed together. Bytes go in one at a time, and prefixes and held keys carry over from one send
// to the next within a test.
class BiosKeys : public ::testing::Test {
protected:
    void SetUp() override { bios_keyboard_init(kb, bda); }
    void send(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) bios_keyboard_byte(kb, bda, b);
    }
    std::vector<uint16_t> keys() const { return bios_buffer_keys(bda); }
    BiosKeyboard kb;
    uint8_t bda[BIOS_DATA_BYTES] = {};
};

TEST_F(BiosKeys, KeyWords) {
    // Each case lists make codes and break codes, a break being the make code with 80h added. The
    // expected word usually has the scan code in its high byte and the character in its low byte:
    // 1Eh and 61h for a. Some keys depart from that: Shift F1 gives 5400h, and the keypad Enter
    // gives E00Dh.
    struct Case { const char *what; std::vector<uint8_t> bytes; uint16_t key; } cases[] = {
        {"a", {0x1E, 0x9E}, 0x1E61},
        {"shift a", {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41},
        {"caps lock a", {0x3A, 0xBA, 0x1E, 0x9E, 0x3A, 0xBA}, 0x1E41},
        {"ctrl c", {0x1D, 0x2E, 0xAE, 0x9D}, 0x2E03},
        {"alt x", {0x38, 0x2D, 0xAD, 0xB8}, 0x2D00},
        {"enter", {0x1C, 0x9C}, 0x1C0D},
        {"esc", {0x01, 0x81}, 0x011B},
        {"shift 1", {0x36, 0x02, 0x82, 0xB6}, 0x0221},
        {"F1", {0x3B, 0xBB}, 0x3B00},
        {"shift F1", {0x2A, 0x3B, 0xBB, 0xAA}, 0x5400},
        {"F12", {0x58, 0xD8}, 0x8600},
        {"keypad 8", {0x48, 0xC8}, 0x4800},
        {"num lock keypad 8", {0x45, 0xC5, 0x48, 0xC8, 0x45, 0xC5}, 0x4838},
        {"grey up", {0xE0, 0x48, 0xE0, 0xC8}, 0x48E0},
        {"grey up with its extra shift codes", {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA}, 0x48E0},
        {"keypad enter", {0xE0, 0x1C, 0xE0, 0x9C}, 0xE00D},
        {"keypad minus", {0x4A, 0xCA}, 0x4A2D},
    };
    for (const Case &c : cases) {
        // Starting over drops the previous case's word, so exactly one must be found afterwards:
        // modifiers, locks and releases add none of their own.
        bios_keyboard_init(kb, bda);
        for (uint8_t b : c.bytes) bios_keyboard_byte(kb, bda, b);
        std::vector<uint16_t> got = keys();
        // This has to stop the test on a mismatch, because the next line reads the first element.
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0], c.key) << c.what;
    }
}

TEST_F(BiosKeys, ShiftStateFollowsMakeAndBreak) {
    send({0x2A, 0x1D, 0xE0, 0x38});
    // Left Shift is 02h, Ctrl 04h and Alt 08h. The right Alt counts as Alt here and also has a bit
    // of its own in the third flag byte.
    EXPECT_EQ(bda[BDA_SHIFT_FLAGS] & 0x0F, 0x02 | 0x04 | 0x08);
    EXPECT_TRUE(bda[BDA_KEYBOARD_FLAGS_3] & 0x08);  // right alt
    send({0xAA, 0x9D, 0xE0, 0xB8});
    EXPECT_EQ(bda[BDA_SHIFT_FLAGS] & 0x0F, 0);
    EXPECT_TRUE(keys().empty());
}

TEST_F(BiosKeys, LocksToggleOnMakeAndLightTheLeds) {
    send({0x45, 0x45, 0x45, 0xC5});  // held and repeating: one toggle
    EXPECT_TRUE(bda[BDA_SHIFT_FLAGS] & 0x20);
    // Scroll Lock lights bit 1, Num Lock bit 2 and Caps Lock bit 4. Num Lock alone gives 2, the
    // other two locks raise it to 7, and the second Num Lock press takes 2 away, leaving 5.
    EXPECT_EQ(bda[BDA_KEYBOARD_LEDS] & 7, 2);
    send({0x3A, 0xBA, 0x46, 0xC6});
    EXPECT_EQ(bda[BDA_KEYBOARD_LEDS] & 7, 7);
    send({0x45, 0xC5});
    EXPECT_EQ(bda[BDA_KEYBOARD_LEDS] & 7, 5);
}

TEST_F(BiosKeys, CtrlAltDelReboots) {
    send({0x1D, 0x38, 0x53});
    EXPECT_TRUE(kb.rebooted);
    // 1234h in the reset flag is the BIOS's mark for a warm boot.
    EXPECT_EQ(bda_word(bda, BDA_RESET_FLAG), 0x1234);
    bios_keyboard_init(kb, bda);
    send({0x1D, 0x38, 0xE0, 0x53});  // the grey Delete too
    EXPECT_TRUE(kb.rebooted);
}

TEST_F(BiosKeys, CtrlBreakEmptiesTheBufferAndSetsTheFlag) {
    send({0x1E, 0x9E, 0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
    EXPECT_TRUE(kb.break_seen);
    EXPECT_TRUE(bda[BDA_BREAK_FLAG] & 0x80);
    // The a typed first is gone, and a single zero word stands in the buffer in its place.
    EXPECT_EQ(keys(), std::vector<uint16_t>{0x0000});
}

TEST_F(BiosKeys, PauseWaitsForTheNextKeyAndDiscardsIt) {
    send({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    EXPECT_TRUE(bios_keyboard_paused(bda));
    // The sequence contains 1Dh and 45h, which on their own are Ctrl (flag 04h) and Num Lock (flag
    // 20h); the mask 24h checks both.
    EXPECT_FALSE(bda[BDA_SHIFT_FLAGS] & 0x24) << "the pause bytes are no Ctrl or Num Lock";
    send({0x2A, 0xAA});  // a shift key does not end it
    EXPECT_TRUE(bios_keyboard_paused(bda));
    send({0x1E, 0x9E});
    EXPECT_FALSE(bios_keyboard_paused(bda));
    EXPECT_TRUE(keys().empty());
}

TEST_F(BiosKeys, PrintScreenIsNotedNotBuffered) {
    // The key wraps its own code in E0h 2Ah and E0h AAh. Those look like a left Shift after a
    // prefix and must leave the Shift flags alone.
    send({0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA});
    EXPECT_EQ(kb.print_screens, 1);
    EXPECT_TRUE(keys().empty());
    EXPECT_FALSE(bda[BDA_SHIFT_FLAGS] & 0x03);
}

TEST_F(BiosKeys, BufferHoldsFifteenKeys) {
    // The BIOS's ring has sixteen words and keeps one free so that a full buffer differs from an
    // empty one; twenty taps therefore leave fifteen.
    for (int i = 0; i < 20; ++i) send({0x1E, 0x9E});
    EXPECT_EQ(keys().size(), 15u);
}

TEST_F(BiosKeys, TypedCharactersGetTheirScanCodes) {
    // These are the words the keystrokes themselves give in KeyWords, so typed text and real keys
    // look alike to a program.
    EXPECT_EQ(bios_key_for_ascii('a'), 0x1E61);
    EXPECT_EQ(bios_key_for_ascii('A'), 0x1E41);
    EXPECT_EQ(bios_key_for_ascii('\r'), 0x1C0D);
}

}  // namespace
}  // namespace emu
