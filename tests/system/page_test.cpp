// Opening a page, the still page, and the close protocol that brings the menu
// back only once Enter and Esc are both up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/screens.h"
#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

emu::StartState blinking_start(void)
{
    emu::StartState start;
    start.cursor_attr = BLINKING_CURSOR_ATTR;
    return start;
}

// The first frame from `from` on that shows the menu, or 0.
uint64_t menu_back(const Pc &pc, uint64_t from)
{
    for (uint64_t f = from; f < pc.shots().size(); f++)
        if (shows_menu(pc.shot(f))) return f;
    return 0;
}

bool fine_scroll_written(Pc &pc, uint64_t first, uint64_t last)
{
    const std::vector<emu::LogEntry> &log = pc.machine().log();
    return accessed_in(log, emu::LogEntry::PORT_OUT, ATTRIBUTE_CONTROLLER, first, last) ||
           accessed_in(log, emu::LogEntry::PORT_OUTW, CRTC_INDEX, first, last);
}

class StillPage : public ::testing::TestWithParam<int> {};

// Rows 0 to height - 1 of the page, the rest blank in the start-up attribute,
// colour 12 in the mode's light red.
TEST_P(StillPage, ShowsItsRowsOverBlanksInTheStartupAttribute)
{
    int item = GetParam();
    Pc pc(blinking_start());
    uint64_t opened = open_item(pc.keys, item, FIRST_KEY);
    pc.keys.tap(opened + 10, ESC);
    pc.keys.tap(opened + 30, ESC);
    ASSERT_EQ(pc.run(), 18);

    for (uint64_t f = opened + 1; f <= opened + 10; f++) {
        const Shot &shot = pc.shot(f);
        EXPECT_TRUE(shows_rows(shot, ITEMS[item].image, ITEMS[item].height, 0, STARTUP_ATTR)) << f;
        EXPECT_TRUE(shot.dac_is(63, 21, 21)) << f;
        EXPECT_EQ(shot.row_scan, 0) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Items, StillPage, ::testing::Range(4, 12),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "item_" + std::to_string(info.param);
                         });

// Held through the page, Down acts in the menu's 8th frame after the page.
TEST(StillPage, ScrollKeysDoNothingAndTheMenuHoldsKeysBackForSevenFrames)
{
    Pc pc;
    uint64_t opened = open_item(pc.keys, 10, FIRST_KEY);  // the 16-row page
    const uint8_t scroll_keys[] = {UP, PGUP, HOME, END, PGDN};
    for (int i = 0; i < 5; i++) pc.keys.tap(opened + 3 + 3 * i, scroll_keys[i], 1);
    pc.keys.press(opened + 20, DOWN);
    pc.keys.tap(opened + 25, ESC);
    pc.keys.release(opened + 60, DOWN);
    pc.keys.tap(opened + 80, ESC);
    ASSERT_EQ(pc.run(), 18);

    for (uint64_t f = opened + 1; f <= opened + 25; f++)
        EXPECT_TRUE(shows_rows(pc.shot(f), ITEMS[10].image, 16, 0, DEFAULT_ATTR)) << f;
    EXPECT_FALSE(fine_scroll_written(pc, opened, opened + 25));
    uint64_t back = menu_back(pc, opened + 1);
    ASSERT_GT(back, opened + 25);
    for (uint64_t f = back; f < back + 8; f++) EXPECT_EQ(lit_item(pc.shot(f)), 10) << f;
    EXPECT_EQ(lit_item(pc.shot(back + 8)), 0);
}

struct Hold {
    uint8_t key;
    uint64_t press, release;  // frames after the page opened
};

struct CloseCase {
    const char *name;
    int item;
    std::vector<Hold> holds;
    uint64_t last_release;
};

class ClosePage : public ::testing::TestWithParam<CloseCase> {};

// The page stays until the later of Enter and Esc is up; the Esc that closes
// it never ends the program.
TEST_P(ClosePage, TheMenuComesBackOnlyOnceEnterAndEscAreBothUp)
{
    const CloseCase &c = GetParam();
    Pc pc;
    uint64_t opened = open_item(pc.keys, c.item, FIRST_KEY);
    for (const Hold &h : c.holds) pc.keys.press(opened + h.press, h.key).release(opened + h.release, h.key);
    uint64_t released = opened + c.last_release;
    pc.keys.tap(released + 30, ESC);
    ASSERT_EQ(pc.run(), 18);

    for (uint64_t f = opened + 1; f <= released; f++) EXPECT_FALSE(shows_menu(pc.shot(f))) << f;
    uint64_t back = menu_back(pc, opened + 1);
    EXPECT_GT(back, released);
    EXPECT_LE(back, released + 4);
    EXPECT_EQ(lit_item(pc.shot(back)), c.item);
    EXPECT_GT(pc.shots().size(), released + 30);  // ended by the later Esc
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClosePage,
    ::testing::Values(CloseCase{"esc", 11, {{ESC, 5, 7}}, 7},
                      CloseCase{"a_one_frame_press_of_esc", 11, {{ESC, 5, 6}}, 6},
                      CloseCase{"a_one_frame_press_of_enter", 10, {{ENTER, 5, 6}}, 6},
                      CloseCase{"enter", 11, {{ENTER, 5, 7}}, 7},
                      CloseCase{"esc_held_long", 11, {{ESC, 5, 400}}, 400},
                      CloseCase{"enter_then_esc_released_later", 11, {{ENTER, 5, 10}, {ESC, 5, 30}}, 30},
                      CloseCase{"esc_then_enter_released_later", 11, {{ENTER, 5, 30}, {ESC, 5, 10}}, 30},
                      CloseCase{"esc_pressed_as_the_page_opens", 9, {{ESC, 0, 20}}, 20},
                      CloseCase{"long_page_esc_held_long", 1, {{ESC, 5, 300}}, 300},
                      CloseCase{"long_page_enter_and_esc", 3, {{ESC, 5, 12}, {ENTER, 6, 40}}, 40}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

// Closed on a half-row position with the pulse somewhere on its way: the menu
// as stored, its item lit, the pulse colour back, no fine scroll, no cursor.
TEST(ClosePage, AfterAPageTheMenuIsAsItWas)
{
    Pc pc;
    uint64_t opened = open_item(pc.keys, 2, FIRST_KEY);
    pc.keys.tap(opened + 5, DOWN, 1);
    pc.keys.tap(opened + 20, ESC, 1);
    pc.keys.tap(opened + 60, ESC);
    ASSERT_EQ(pc.run(), 18);

    const Shot &before = pc.shot(opened);  // the pulse colour last written
    ASSERT_EQ(before.dac60[1], 0);
    EXPECT_EQ(pc.shot(opened + 19).row_scan, 8);
    uint64_t back = menu_back(pc, opened + 1);
    ASSERT_GT(back, opened + 20);
    const Shot &after = pc.shot(back);
    EXPECT_TRUE(after.dac_is(before.dac60[0], 0, 0));
    EXPECT_EQ(after.row_scan, 0);
    EXPECT_EQ(after.panning, 8);
    EXPECT_EQ(after.cursor_start, 7);
    EXPECT_EQ(after.cursor_end, 0);
    // The stored menu, every label in its stored attributes but the lit one.
    std::vector<uint8_t> expected(menu_image, menu_image + SCREEN_ROWS * ROW_BYTES);
    const Item &lit = ITEMS[2];
    for (int col = lit.col; col < lit.col + lit.width; col++) expected[lit.row * ROW_BYTES + col * 2 + 1] = LIT;
    EXPECT_EQ(std::vector<uint8_t>(after.text, after.text + SCREEN_ROWS * ROW_BYTES), expected);
}

// The program's own events: a key's interrupt taken out, and a retrace wait
// that it cut in two joined again.
std::vector<std::string> without_irqs(std::vector<std::string> events)
{
    events.erase(std::remove(events.begin(), events.end(), "irq"), events.end());
    auto two_polls = [](const std::string &a, const std::string &b) { return a == "poll" && b == "poll"; };
    events.erase(std::unique(events.begin(), events.end(), two_polls), events.end());
    return events;
}

const std::vector<std::string> LIGHT_RED = {"out 3C8 3C", "out 3C9 3F", "out 3C9 15", "out 3C9 15"};
const std::vector<std::string> CLEAR = {"int10 06 al=00 bh=07 cx=0000 dx=184F", "int10 02 bh=00 dx=0000"};

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string> &part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct OpeningCase {
    const char *name;
    int item;
    std::vector<std::string> after_clear;
};

class PageOpening : public ::testing::TestWithParam<OpeningCase> {};

// From Enter's release: a retrace, light red, the clear, then a still page's
// rows at once, or a long page's first 25 rows after a retrace, with no fine
// scroll written, and then one retrace wait a pass.
TEST_P(PageOpening, OpensWithLightRedTheClearAndItsRows)
{
    const OpeningCase &c = GetParam();
    Pc pc;
    uint64_t opened = open_item(pc.keys, c.item, FIRST_KEY);
    pc.keys.tap(opened + 10, ESC);
    pc.keys.tap(opened + 30, ESC);
    ASSERT_EQ(pc.run(), 18);
    std::vector<std::string> expected = joined({{"poll"}, LIGHT_RED, CLEAR, c.after_clear});
    EXPECT_EQ(without_irqs(program_events(pc.machine().log(), opened, opened + 9)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageOpening,
    ::testing::Values(OpeningCase{"still", 11, {"copy 0 1680"}},
                      OpeningCase{"long", 1, {"poll", "copy 0 2000", "poll"}}),
    [](const ::testing::TestParamInfo<OpeningCase> &info) { return std::string(info.param.name); });

// Esc already down when the first rows are drawn: no pass of the scroll loop
// runs, the close protocol waits for the release, the pulse colour comes back.
TEST(PageOrder, EscHeldAsALongPageIsDrawnClosesItWithoutAPass)
{
    Pc pc;
    uint64_t opened = open_item(pc.keys, 1, FIRST_KEY);
    pc.keys.tap(opened, ESC, 5);
    pc.keys.tap(opened + 30, ESC);
    ASSERT_EQ(pc.run(), 18);
    std::vector<std::string> events = without_irqs(program_events(pc.machine().log(), opened, opened + 5));
    std::vector<std::string> expected = joined({{"poll"}, LIGHT_RED, CLEAR, {"poll", "copy 0 2000", "out 3C8 3C"}});
    ASSERT_GE(events.size(), expected.size());
    events.resize(expected.size());
    EXPECT_EQ(events, expected);
}

// Opened with the keys held back by a move in Enter's frame: Esc still closes
// the page at once.
TEST(ClosePage, EscClosesAPageWhileItsKeysAreHeldBack)
{
    Pc pc;
    pc.keys.bytes(FIRST_KEY, {DOWN, ENTER}).bytes(FIRST_KEY + 1, {DOWN | BREAK, ENTER | BREAK});
    pc.keys.tap(FIRST_KEY + 4, ESC);
    pc.keys.tap(FIRST_KEY + 40, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_TRUE(shows_rows(pc.shot(FIRST_KEY + 3), ITEMS[1].image, ITEMS[1].height, 0, 0));
    uint64_t back = menu_back(pc, FIRST_KEY + 3);
    EXPECT_GT(back, FIRST_KEY + 6);
    EXPECT_LE(back, FIRST_KEY + 9);
    EXPECT_EQ(lit_item(pc.shot(back)), 1);
}

// After the last key's release: the pulse colour at once, a retrace, the fine
// scroll at rest right after it, the hidden cursor, the menu at the next
// retrace, the item painted; then the menu's frames.
TEST(PageOrder, ClosingRestoresTheMenuInTheOrderOfItsSteps)
{
    Pc pc;
    uint64_t opened = open_item(pc.keys, 11, FIRST_KEY);
    pc.keys.tap(opened + 10, ESC);
    pc.keys.tap(opened + 30, ESC);
    ASSERT_EQ(pc.run(), 18);

    char pulse[16];
    std::snprintf(pulse, sizeof pulse, "out 3C9 %02X", pc.shot(opened).dac60[0]);
    std::vector<std::string> expected = {"out 3C8 3C", pulse, "out 3C9 00", "out 3C9 00", "poll",
                                         "out 3C0 33", "out 3C0 28", "outw 3D4 0008", "int10 01 cx=0700",
                                         "poll", "copy 0 2000"};
    for (int col = ITEMS[11].col; col < ITEMS[11].col + ITEMS[11].width; col++)
        expected.push_back("byte " + std::to_string(ITEMS[11].row * ROW_BYTES + col * 2 + 1) + "=0C");
    expected.push_back("poll");
    std::vector<std::string> events = without_irqs(program_events(pc.machine().log(), opened + 11, opened + 14));
    ASSERT_GE(events.size(), expected.size());
    events.resize(expected.size());
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace systest
