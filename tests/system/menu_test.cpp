// The menu: the links between the items, the keys' order inside one frame, a
// held key acting every 8 frames, and the frames in which keys are held back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

// Text-buffer attribute writes made in one frame: the repainting of runs.
int paints_in(Pc &pc, uint64_t frame)
{
    int writes = 0;
    for (const emu::LogEntry &e : pc.machine().log())
        writes += e.kind == emu::LogEntry::VIDEO_BYTE && frame_of(e) == frame;
    return writes;
}

bool dac_written_in(Pc &pc, uint64_t first, uint64_t last)
{
    return accessed_in(pc.machine().log(), emu::LogEntry::PORT_OUT, DAC_WRITE_INDEX, first, last);
}

struct Press {
    uint8_t key;
    const char *name;
};

const Press MENU_KEYS[] = {{UP, "Up"},     {LEFT, "Left"}, {DOWN, "Down"}, {RIGHT, "Right"}, {TAB, "Tab"},
                           {HOME, "Home"}, {PGUP, "PgUp"}, {END, "End"},   {PGDN, "PgDn"}};

// Where a key leads from an item, and whether it acts at all.
int target(int from, uint8_t key, bool &acts)
{
    const Item &item = ITEMS[from];
    acts = true;
    switch (key) {
    case UP: return item.up;
    case LEFT: return item.left;
    case DOWN: return item.down;
    case RIGHT:
    case TAB: return item.right;
    case HOME:
    case PGUP: acts = from < 11; return 11;
    default: acts = from > 0; return 0;
    }
}

// Every item under every key, judged by the run painted in colour 12. A link
// to the item itself still repaints it; Home at 11 and End at 0 do nothing.
TEST(MenuLinks, EveryKeyFromEveryItemLeadsWhereTheLinksSay)
{
    for (int from = 0; from < ITEM_COUNT; from++) {
        for (const Press &press : MENU_KEYS) {
            SCOPED_TRACE(std::string(ITEMS[from].page) + " + " + press.name);
            Pc pc;
            uint64_t frame = walk_to(pc.keys, from, FIRST_KEY);
            pc.keys.tap(frame, press.key, 1);
            pc.keys.tap(frame + 10, ESC);
            ASSERT_EQ(pc.run(), 18);

            bool acts;
            int to = target(from, press.key, acts);
            EXPECT_EQ(lit_item(pc.shot(frame)), from);
            EXPECT_EQ(lit_item(pc.shot(frame + 1)), acts ? to : from);
            EXPECT_EQ(paints_in(pc, frame), acts ? ITEMS[from].width + ITEMS[to].width : 0);
        }
    }
}

TEST(MenuTiming, ItemZeroIsLitBeforeTheFirstFrameInTheColourFound)
{
    Pc pc;
    pc.keys.tap(FIRST_KEY, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_TRUE(shows_menu(pc.shot(1)));
    EXPECT_EQ(lit_item(pc.shot(1)), 0);
    EXPECT_TRUE(pc.shot(1).dac_is(63, 21, 21));
}

// 4 to 8 at once, then along 8, 0, 1, 3, 2 one step every 8 frames; at 2,
// whose down link is itself, it is repainted every 8 frames.
TEST(MenuTiming, AHeldKeyActsEveryEightFrames)
{
    Pc pc;
    uint64_t held = walk_to(pc.keys, 4, FIRST_KEY);
    pc.keys.tap(held, DOWN, 50);
    pc.keys.tap(held + 60, ESC);
    ASSERT_EQ(pc.run(), 18);

    const int along[] = {8, 0, 1, 3, 2, 2, 2};
    EXPECT_EQ(lit_item(pc.shot(held)), 4);
    for (int step = 0; step < 7; step++) {
        uint64_t acted = held + 8 * step;
        EXPECT_EQ(lit_item(pc.shot(acted + 1)), along[step]) << "step " << step;
        EXPECT_GT(paints_in(pc, acted), 0) << "step " << step;
        for (uint64_t f = acted + 1; f < acted + 8; f++) EXPECT_EQ(paints_in(pc, f), 0) << f;
    }
}

struct TogetherCase {
    const char *name;
    int from;
    std::vector<uint8_t> keys;
    int lit;
};

class KeysTogether : public ::testing::TestWithParam<TogetherCase> {};

// The tests of one frame in their order, each on the selection the earlier
// ones left: Up, Left, Down, Right or Tab, Home or PgUp, End or PgDn.
TEST_P(KeysTogether, ActInTheirOrderWithinOneFrame)
{
    const TogetherCase &c = GetParam();
    Pc pc;
    uint64_t frame = walk_to(pc.keys, c.from, FIRST_KEY);
    pc.keys.bytes(frame, c.keys);
    for (uint8_t key : c.keys) pc.keys.release(frame + 1, key);
    pc.keys.tap(frame + 10, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(lit_item(pc.shot(frame + 1)), c.lit);
    EXPECT_EQ(lit_item(pc.shot(frame + 9)), c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTogether,
    ::testing::Values(TogetherCase{"up_then_down_back_from_results", 1, {UP, DOWN}, 1},
                      TogetherCase{"home_then_end_from_hall_of_fame", 3, {HOME, END}, 0},
                      TogetherCase{"end_alone_acts_from_11", 11, {HOME, END}, 0},
                      TogetherCase{"home_then_end_from_0", 0, {HOME, END}, 0},
                      TogetherCase{"left_then_right_from_5", 5, {LEFT, RIGHT}, 5},
                      TogetherCase{"down_then_right_from_0", 0, {RIGHT, DOWN}, 1},
                      TogetherCase{"right_and_tab_are_one_test", 4, {RIGHT, TAB}, 5},
                      TogetherCase{"pgup_and_pgdn", 6, {PGDN, PGUP}, 0},
                      TogetherCase{"up_left_down_right_from_9", 9, {UP, LEFT, DOWN, RIGHT}, 4}),
    [](const ::testing::TestParamInfo<TogetherCase> &info) { return std::string(info.param.name); });

TEST(MenuTiming, UpAndDownTogetherRepaintBothItems)
{
    Pc pc;
    uint64_t frame = walk_to(pc.keys, 1, FIRST_KEY);
    pc.keys.bytes(frame, {UP, DOWN}).bytes(frame + 1, {UP | BREAK, DOWN | BREAK});
    pc.keys.tap(frame + 10, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(paints_in(pc, frame), 2 * (ITEMS[1].width + ITEMS[0].width));
}

struct SecondPressCase {
    uint64_t press, release;  // after the first key's frame
    bool acts;
};

class SecondPress : public ::testing::TestWithParam<SecondPressCase> {};

// After an action 7 frames handle no key: a press that begins and ends in them
// is lost; one still held in the 8th frame acts.
TEST_P(SecondPress, IsSeenOnlyOnceSevenFramesHavePassed)
{
    const SecondPressCase &c = GetParam();
    Pc pc;
    pc.keys.tap(FIRST_KEY, DOWN, 1);
    pc.keys.press(FIRST_KEY + c.press, DOWN).release(FIRST_KEY + c.release, DOWN);
    pc.keys.tap(FIRST_KEY + 20, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(lit_item(pc.shot(FIRST_KEY + 1)), 1);
    EXPECT_EQ(lit_item(pc.shot(FIRST_KEY + 18)), c.acts ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, SecondPress,
                         ::testing::Values(SecondPressCase{2, 7, false}, SecondPressCase{1, 8, false},
                                           SecondPressCase{7, 8, false}, SecondPressCase{7, 9, true},
                                           SecondPressCase{8, 9, true}, SecondPressCase{2, 12, true}));

TEST(MenuTiming, AnEnterInsideTheSevenFramesOpensNothing)
{
    Pc pc;
    pc.keys.tap(FIRST_KEY, DOWN, 1);
    pc.keys.press(FIRST_KEY + 3, ENTER).release(FIRST_KEY + 6, ENTER);
    pc.keys.tap(FIRST_KEY + 30, ESC);
    ASSERT_EQ(pc.run(), 18);
    for (uint64_t f = FIRST_KEY; f < FIRST_KEY + 30; f++) EXPECT_TRUE(shows_menu(pc.shot(f))) << f;
}

// The Esc byte arrives after the hook is in place but before the menu's first
// loop test: no frame runs, so the pulse never writes.
TEST(MenuTiming, EscHeldAtStartEndsTheRunWithoutAFrame)
{
    Pc pc;
    pc.keys.bytes(0, {LEFT_SHIFT | BREAK, ESC});
    pc.keys.release(6, ESC);
    ASSERT_EQ(pc.run(), 18);
    EXPECT_FALSE(dac_written_in(pc, 0, pc.shots().size()));
    EXPECT_EQ(lit_item(pc.shot(1)), 0);
}

TEST(MenuTiming, WhileEnterIsHeldEverythingStandsStill)
{
    constexpr uint64_t HELD = 40;
    Pc pc;
    pc.keys.tap(FIRST_KEY, UP, 1);  // item 10: a still page
    pc.keys.tap(FIRST_KEY + 10, ENTER, HELD);
    pc.keys.tap(FIRST_KEY + HELD + 30, ESC);
    pc.keys.tap(FIRST_KEY + HELD + 50, ESC);
    ASSERT_EQ(pc.run(), 18);

    uint64_t released = FIRST_KEY + 10 + HELD;
    EXPECT_FALSE(dac_written_in(pc, FIRST_KEY + 11, released - 1));
    for (uint64_t f = FIRST_KEY + 11; f <= released; f++) {
        EXPECT_EQ(lit_item(pc.shot(f)), 10) << f;
        EXPECT_EQ(paints_in(pc, f), 0) << f;
    }
    EXPECT_TRUE(shows_rows(pc.shot(released + 1), ITEMS[10].image, ITEMS[10].height, 0, DEFAULT_ATTR));
}

}  // namespace
}  // namespace systest
