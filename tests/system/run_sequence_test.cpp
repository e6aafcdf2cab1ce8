// A run from start to sign-off: the order in which it takes the machine's
// resources and gives them back, the text mode it finds and leaves, the
// sign-off and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/display.h"
#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

constexpr uint64_t ESC_FRAME = 5;

std::string hook_set(const std::vector<std::string> &events)
{
    return events.size() > 1 ? events[1] : "";
}

// Lets two frames latch after a run, to see what the run left on the screen.
int two_frames(void)
{
    wait_retrace();
    wait_retrace();
    return 0;
}

TEST(RunSequence, TakesTheMachineInOrderAndGivesItBackInReverse)
{
    Pc pc;
    pc.keys.tap(ESC_FRAME, ESC);
    ASSERT_EQ(pc.run(), 18);

    std::vector<std::string> events = resource_events(pc.machine().log());
    ASSERT_NE(hook_set(events), keyboard_vector_set(BIOS_KEYBOARD));
    std::vector<std::string> expected = {
        "get 09",
        hook_set(events),
        "int10 08 bh=00",
        "int10 0F",
        "int10 01 cx=0700",
        "int10 06 al=00 bh=07 cx=0000 dx=184F",
        "int10 02 bh=00 dx=0000",
        "int10 01 cx=0607",
        "int10 00 al=03",
        keyboard_vector_set(BIOS_KEYBOARD),
        "write 18",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(pc.machine().vector(KEYBOARD_VECTOR), BIOS_KEYBOARD);
}

TEST(RunSequence, SignsOffWithTwentyBytesAndExitStatus18)
{
    Pc pc;
    pc.keys.tap(ESC_FRAME, ESC);
    EXPECT_EQ(pc.run(), 18);
    const std::vector<uint8_t> &out = pc.machine().stdout_bytes();
    EXPECT_EQ(std::string(out.begin(), out.end()), SIGN_OFF);
}

TEST(RunSequence, AFailedSignOffEndsWithExitStatus255)
{
    emu::StartState start;
    start.stdout_fails = true;
    Pc pc(start);
    pc.keys.tap(ESC_FRAME, ESC);
    EXPECT_EQ(pc.run(), 255);
    EXPECT_TRUE(pc.machine().stdout_bytes().empty());
}

TEST(RunSequence, LeavesABlankScreenInMode3WithDefaultColoursAndTheUnderlineCursor)
{
    Pc pc;
    uint64_t enter = open_item(pc.keys, 2, ESC_FRAME);
    pc.keys.tap(enter + 10, DOWN, 1);   // the tutorial one step down: preset row scan 8
    pc.keys.tap(enter + 20, ESC);       // closes the page
    pc.keys.tap(enter + 100, ESC);      // ends the run, the pulse somewhere dark
    ASSERT_EQ(pc.run(), 18);
    pc.run(two_frames);

    const Shot &after = pc.shots().back();
    EXPECT_TRUE(after.dac_is(63, 21, 21));
    EXPECT_EQ(after.row_scan, 0);
    EXPECT_EQ(after.panning, 8);
    EXPECT_EQ(after.cursor_start, 13);  // the underline, scaled by the BIOS to 16-line cells
    EXPECT_EQ(after.cursor_end, 14);
    for (int row = 0; row < SCREEN_ROWS; row++) EXPECT_TRUE(blank_row(after, row, DEFAULT_ATTR)) << "row " << row;
    EXPECT_EQ(pc.machine().bios_data(BDA_ROWS_LESS_ONE), 24);
}

struct StartCase {
    const char *name;
    emu::StartState::Mode mode;
    int cursor_attr;
    bool mode_set;
    uint8_t startup_attr;
};

class StartScreen : public ::testing::TestWithParam<StartCase> {};

// The mode set at start comes only when the screen is not 80x25 mode 3; the
// final clear fills with the attribute found under the cursor, bit 7 cleared.
TEST_P(StartScreen, SetsMode3OnlyWhenNeededAndClearsInTheAttributeUnderTheCursor)
{
    const StartCase &c = GetParam();
    emu::StartState start;
    start.mode = c.mode;
    start.cursor_row = 3;
    start.cursor_col = 7;
    start.cursor_attr = c.cursor_attr;
    Pc pc(start);
    pc.keys.tap(ESC_FRAME, ESC);
    ASSERT_EQ(pc.run(), 18);

    std::vector<std::string> events = resource_events(pc.machine().log());
    std::vector<std::string> expected = {"get 09", hook_set(events), "int10 08 bh=00", "int10 0F"};
    if (c.mode_set) expected.push_back("int10 00 al=03");
    char clear[64];
    std::snprintf(clear, sizeof clear, "int10 06 al=00 bh=%02X cx=0000 dx=184F", c.startup_attr);
    std::vector<std::string> rest = {"int10 01 cx=0700",          clear,
                                     "int10 02 bh=00 dx=0000",    "int10 01 cx=0607",
                                     "int10 00 al=03",            keyboard_vector_set(BIOS_KEYBOARD),
                                     "write 18"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartScreen,
    ::testing::Values(StartCase{"text_80x25", emu::StartState::TEXT_80x25, 0x07, false, 0x07},
                      StartCase{"blinking_white_on_blue", emu::StartState::TEXT_80x25, 0x9F, false, 0x1F},
                      StartCase{"text_80x50", emu::StartState::TEXT_80x50, 0x4E, true, 0x4E},
                      StartCase{"graphics", emu::StartState::GRAPHICS, 0xAA, true, 0x2A}),
    [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace systest
