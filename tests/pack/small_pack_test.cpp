// The system on packs other than the shipped one: the small pack compiled into
// the host, handed to the machine as a front end does, and a pack made at run
// time with a page far longer than any of the shipped pack's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tests/pack/small_pack.h"
#include "tests/system/program_run.h"

namespace systest {
namespace {

constexpr int COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SMALL_SIGN_OFF_CHARACTERS = 16;  // "a pack of three\n"
constexpr uint64_t KEY_GAP = 12;  // frames between taps: past the 7 frames held back

emu::StartState with_pack(const pack_table *pack)
{
    emu::StartState start;
    start.pack = pack;
    return start;
}

// The label whose run the screen shows in the selected attribute, or -1.
int lit_label(const Shot &shot, const pack_table &pack)
{
    int lit = -1;
    for (int i = 0; i < pack.label_count; i++) {
        const pack_label &label = pack.labels[i];
        if (shot.attr(label.col + 1, label.row) == pack.attr_selected) lit = lit < 0 ? i : -2;
    }
    return lit;
}

bool shows_rows(const Shot &shot, const uint8_t *image, int first_row)
{
    return std::memcmp(shot.text, image + first_row * ROW_BYTES, SCREEN_ROWS * ROW_BYTES) == 0;
}

std::string row_text(const Shot &shot, int row, int col, int length)
{
    std::string text;
    for (int c = col; c < col + length; c++) text += char(shot.ch(c, row));
    return text;
}

TEST(SmallPack, ItsMenuShowsWithItsFirstLabelInItsOwnHighlight)
{
    Pc pc(with_pack(&small_pack));
    pc.keys.tap(20, ESC);
    ASSERT_EQ(pc.run(), SMALL_SIGN_OFF_CHARACTERS);
    const Shot &menu = pc.shot(5);
    EXPECT_EQ(lit_label(menu, small_pack), 0);
    for (int cell = 0; cell < SCREEN_ROWS * COLUMNS; cell++)
        ASSERT_EQ(menu.text[cell * 2], small_menu_image[cell * 2]) << "cell " << cell;
}

// Down walks 0, 1, 2 and back to 0 by the pack's own links, Up the other way;
// End and Home select its last and its first label.
TEST(SmallPack, TheMenuKeysFollowItsLinksAndItsHomeAndEnd)
{
    struct Step {
        uint8_t key;
        int lit;
    };
    const Step steps[] = {{DOWN, 1}, {DOWN, 2}, {DOWN, 0}, {UP, 2}, {UP, 1}, {HOME, 0}, {END, 2}, {PGUP, 0}, {PGDN, 2}};
    Pc pc(with_pack(&small_pack));
    uint64_t frame = 10;
    for (const Step &step : steps) {
        pc.keys.tap(frame, step.key);
        frame += KEY_GAP;
    }
    pc.keys.tap(frame, ESC);
    ASSERT_EQ(pc.run(), SMALL_SIGN_OFF_CHARACTERS);
    frame = 10;
    for (const Step &step : steps) {
        frame += KEY_GAP;
        EXPECT_EQ(lit_label(pc.shot(frame - 1), small_pack), step.lit) << "at frame " << frame - 1;
    }
    // The label left keeps the pack's unselected attribute over its whole run.
    const pack_label &first = small_pack.labels[0];
    for (int col = first.col; col < first.col + first.width; col++)
        EXPECT_EQ(pc.shot(frame - 1).attr(col, first.row), SMALL_UNSELECTED);
}

// Enter on the second label opens the 300-row page at its top; End glides to
// its foot, page rows 275 to 299; Esc brings the menu back, and Esc there ends
// the run with the pack's own sign-off.
TEST(SmallPack, EndReachesRow275OfTheLongPageAndEscLeavesWithItsSignOff)
{
    Pc pc(with_pack(&small_pack));
    const uint64_t enter = 10 + KEY_GAP, end = enter + 20;
    const uint64_t glide = 2 * (SMALL_LONG_ROWS - SCREEN_ROWS);
    const uint64_t esc = end + glide + 20;
    pc.keys.tap(10, DOWN).tap(enter, ENTER).tap(end, END).tap(esc, ESC).tap(esc + 20, ESC);
    ASSERT_EQ(pc.run(), SMALL_SIGN_OFF_CHARACTERS);
    EXPECT_TRUE(shows_rows(pc.shot(end - 1), small_long_image, 0));
    EXPECT_TRUE(shows_rows(pc.shot(end + glide + 2), small_long_image, SMALL_LONG_ROWS - SCREEN_ROWS));
    EXPECT_EQ(row_text(pc.shot(end + glide + 2), 0, 2, 17), "long page row 275");
    EXPECT_EQ(pc.shot(end + glide + 2).row_scan, 0);
    EXPECT_EQ(lit_label(pc.shot(esc + 15), small_pack), 1);
    const std::vector<uint8_t> &out = pc.machine().stdout_bytes();
    EXPECT_EQ(std::string(out.begin(), out.end()), "a pack of three\r\n");
}

// The page longer than a 64 KB segment shows its last rows at its foot.
TEST(SmallPack, ThePageLongerThanASegmentReachesItsFoot)
{
    Pc pc(with_pack(&small_pack));
    const uint64_t end = 10 + 20;
    const uint64_t glide = 2 * (SMALL_LONGER_ROWS - SCREEN_ROWS);
    pc.keys.tap(10, END).tap(10 + KEY_GAP, ENTER).tap(end + KEY_GAP, END);
    pc.keys.tap(end + KEY_GAP + glide + 20, ESC).tap(end + KEY_GAP + glide + 40, ESC);
    ASSERT_EQ(pc.run(), SMALL_SIGN_OFF_CHARACTERS);
    EXPECT_TRUE(shows_rows(pc.shot(end + KEY_GAP + glide + 2), small_longer_image, SMALL_LONGER_ROWS - SCREEN_ROWS));
}

// A pack made at run time, as a front end makes one: one label, and a page of
// more rows than 16-bit scan-line offsets can count (65,536 / 16 = 4,096).
struct RunTimePack {
    std::vector<uint8_t> menu = std::vector<uint8_t>(SCREEN_ROWS * ROW_BYTES, 0);
    std::vector<uint8_t> page;
    pack_label label{0, 0, 10, 0, 0, 0, 0, 0};
    pack_page page_entry{};
    pack_table table{};

    RunTimePack(int rows, uint8_t fast_glides) : page(size_t(rows) * ROW_BYTES)
    {
        for (int r = 0; r < rows; r++) {
            char text[16];
            std::snprintf(text, sizeof text, "row %05d", r);
            for (int i = 0; text[i]; i++) page[r * ROW_BYTES + i * 2] = uint8_t(text[i]), page[r * ROW_BYTES + i * 2 + 1] = 0x07;
        }
        page_entry = {far_ref(page.data()), uint16_t(rows), fast_glides, 0, 0, 0, 0, nullptr, 0, 0};
        table = {far_ref(menu.data()), SCREEN_ROWS, 0x0C, 0x03, 1, &label, 0, 0, 1, &page_entry, "bye\n", 4, 0};
    }
};

TEST(RunTimePack, APageOfFiveThousandRowsGlidesToItsFootAndBack)
{
    constexpr int ROWS = 5000;
    RunTimePack made(ROWS, 0);
    Pc pc(with_pack(&made.table));
    pc.frame_limit = 30000;
    pc.keep_shots = false;
    const uint64_t glide = 2 * (ROWS - SCREEN_ROWS);
    const uint64_t end = 20, home = end + glide + 20;
    int top_at_foot = -1, top_after_home = -1;
    pc.watch = [&](const Shot &shot) {
        if (shot.number == end + glide + 2) top_at_foot = std::stoi(row_text(shot, 0, 4, 5));
        if (shot.number == home + glide + 2) top_after_home = std::stoi(row_text(shot, 0, 4, 5));
    };
    pc.keys.tap(10, ENTER).tap(end, END).tap(home, HOME).tap(home + glide + 20, ESC).tap(home + glide + 40, ESC);
    ASSERT_EQ(pc.run(), 4);
    EXPECT_EQ(top_at_foot, ROWS - SCREEN_ROWS);
    EXPECT_EQ(top_after_home, 0);
}

// The scan lines above the screen's top that a frame of a run-time pack's
// page shows: its top row's number, and the preset row scan.
int offset_shown(const Shot &shot)
{
    return std::stoi(row_text(shot, 0, 4, 5)) * 16 + shot.row_scan;
}

// A page that allows fast glides: End and Home on 2,000 rows take under 2 s,
// moving whole rows a frame, more and more, and only the screen before the
// target a step of 8 scan lines a frame; PgDn, a glide of one screen, is as
// slow as on any page.
TEST(RunTimePack, LongGlidesGoFasterOnAPageThatAllowsIt)
{
    constexpr int ROWS = 2000, FOOT = (ROWS - SCREEN_ROWS) * 16;
    constexpr uint64_t TWO_SECONDS = 140, LAST_SCREEN = 400 / 8;
    RunTimePack made(ROWS, 1);
    Pc pc(with_pack(&made.table));
    const uint64_t end = 20, home = end + 200, pgdn = home + 200;
    pc.keys.tap(10, ENTER).tap(end, END).tap(home, HOME).tap(pgdn, PGDN).tap(pgdn + 100, ESC).tap(pgdn + 120, ESC);
    ASSERT_EQ(pc.run(), 4);
    std::vector<int> offsets;
    for (uint64_t f = 0; f < pc.shots().size(); f++) offsets.push_back(f >= end && f < pgdn + 90 ? offset_shown(pc.shot(f)) : 0);
    auto arrival = [&](uint64_t from, int at) {
        uint64_t f = from;
        while (f + 1 < offsets.size() && offsets[f] != at) f++;
        return f;
    };
    for (auto [key, to, from] : {std::tuple{end, FOOT, 0}, std::tuple{home, 0, FOOT}}) {
        const uint64_t reached = arrival(key, to);
        EXPECT_LE(reached - key, TWO_SECONDS);
        EXPECT_GT(std::abs(offsets[key + 10] - from), 16 * 16) << "whole rows a frame, then more";
        for (uint64_t f = reached - LAST_SCREEN + 1; f <= reached; f++)
            ASSERT_EQ(std::abs(offsets[f] - offsets[f - 1]), 8) << "the last screen, at frame " << f;
    }
    EXPECT_EQ(arrival(pgdn, 400) - arrival(pgdn, 8), LAST_SCREEN - 1);
}

}  // namespace
}  // namespace systest
