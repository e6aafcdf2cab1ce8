// Smooth scrolling of the long pages: the window's position in every frame
// under the scroll keys, read from the rows on screen and the preset row scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"
#include "frame/keyboard.h"
#include "frame/run.h"
#include "program_run.h"
#include "screens_seen.h"
#include "viewer/viewer.h"

namespace systest {
namespace {

constexpr uint64_t SETTLE = 10;  // frames from the page's opening to its first key
// An index into ITEMS. This page's scroll limit of 2000 scan lines leaves room for whole-screen
// jumps of 400, which the shorter pages would cut off.
constexpr int TUTORIAL = 2;
// Scan lines moved in one frame: half a 16-line text row, so the preset row scan alternates
// between 0 and 8.
constexpr int STEP = 8;

// The key acts in the retrace of frame press but no longer in that of frame release, so it is good
// for release - press steps: Down from 0 to 25 moves 25 × 8 = 200 scan lines.
struct Hold {
    uint8_t key;
    uint64_t press, release;  // frames after the first key's frame
};

// The window's offset at a frame; between two knots it moves 8 scan lines a
// frame or stands.
struct Knot {
    // Counted from the same base as Hold. The shot of a frame still shows the position before that
    // frame's keys act, so a Down pressed at 0 first shows at 1.
    uint64_t frame;
    int offset;
};

// Holds may overlap or share a frame, which is how the cases press two keys together.
void add_holds(Keys &keys, uint64_t base, const std::vector<Hold> &holds)
{
    for (const Hold &h : holds) keys.press(base + h.press, h.key).release(base + h.release, h.key);
}

// Checks every frame from the first knot to the last.
void expect_path(const std::vector<int> &offsets, uint64_t base, const std::vector<Knot> &knots)
{
    // Neighbouring segments share a knot, so a path may turn at any frame. A list of fewer than
    // two knots checks nothing.
    for (size_t k = 0; k + 1 < knots.size(); k++) {
        const Knot &a = knots[k], &b = knots[k + 1];
        int frames = int(b.frame - a.frame);
        // The division truncates, so a segment that doesn't fit still gets a plausible slope: 0 to
        // 2001 in 250 frames gives 8. The second assertion below catches it, since 8 × 250 ends at
        // 2000. Two knots at one frame get slope 0 and must agree.
        int slope = frames == 0 ? 0 : (b.offset - a.offset) / frames;
        // These two assertions test the table of knots, not the viewer. A failure leaves only this
        // function; the calling test goes on.
        ASSERT_TRUE(slope == 0 || std::abs(slope) == STEP) << "knot " << k;
        ASSERT_EQ(a.offset + slope * frames, b.offset) << "knot " << k;
        for (int i = 0; i <= frames; i++) {
            uint64_t f = base + a.frame + i;
            // Guards the index below when the run ended before the path did.
            ASSERT_LT(f, offsets.size());
            EXPECT_EQ(offsets[f], a.offset + slope * i) << "frame " << a.frame + i << " after the first key";
        }
    }
}

struct PathCase {
    const char *name;
    int item;
    std::vector<Hold> holds;
    // In rising frame order and never empty: the last knot's frame also decides when Esc is sent.
    std::vector<Knot> knots;
};

class ScrollPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ScrollPath, TheWindowMovesFrameByFrameAsTheKeysSay)
{
    const PathCase &c = GetParam();
    Pc pc;
    uint64_t base = open_item(pc.keys, c.item, FIRST_KEY) + SETTLE;
    add_holds(pc.keys, base, c.holds);
    // The first Esc comes after the last knot, so the page is still up in every frame checked. It
    // only closes the page; the second, 18 frames later, ends the program from the menu.
    pc.keys.tap(base + c.knots.back().frame + 2, ESC);
    pc.keys.tap(base + c.knots.back().frame + 20, ESC);
    ASSERT_EQ(pc.run(), 18);

    std::vector<int> offsets = offsets_seen(pc.shots(), ITEMS[c.item].image, ITEMS[c.item].height);
    // base - SETTLE is the frame whose retrace starts the page. The frame after it may still show
    // the cleared screen, so the top is looked for one frame later.
    EXPECT_EQ(offsets[base - SETTLE + 2], 0);  // opens at the top
    expect_path(offsets, base, c.knots);
}

// Leaves the window between rows (12 rows and 8 lines), with less than a screen above it, so that
// upward jumps are cut short.
const Hold DOWN_TO_200 = {DOWN, 0, 25};

// A screen is 25 × 16 = 400 scan lines, 50 frames of 8. PgDn held from 0 to 60 jumps to 400 by
// frame 50, is held back until 57, then jumps again to 800 at 107; by then it is released. Keys
// seen in one pass act one after another: Down with PgDn at 200 steps to 208, then glides to 608,
// 51 frames in all. PgUp with PgDn runs 200, 0, 400 without a pause, and the 7 held-back frames
// come after the pair.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, ScrollPath,
    ::testing::Values(
        PathCase{"pgdn_at_the_top_glides_a_screen_in_50_frames_then_holds_keys_for_7",
                 TUTORIAL, {{PGDN, 0, 60}}, {{0, 0}, {50, 400}, {57, 400}, {107, 800}, {130, 800}}},
        PathCase{"end_at_the_top_takes_250_frames", TUTORIAL, {{END, 0, 2}}, {{0, 0}, {250, 2000}, {270, 2000}}},
        PathCase{"home_at_the_bottom_takes_250_frames", TUTORIAL, {{END, 0, 2}, {HOME, 260, 262}},
                 {{0, 0}, {250, 2000}, {260, 2000}, {510, 0}, {520, 0}}},
        PathCase{"down_held_reaches_the_bottom_after_250_frames", TUTORIAL, {{DOWN, 0, 260}},
                 {{0, 0}, {250, 2000}, {265, 2000}}},
        PathCase{"up_held_steps_back", TUTORIAL, {{DOWN, 0, 30}, {UP, 40, 100}},
                 {{0, 0}, {30, 240}, {40, 240}, {70, 0}, {100, 0}}},
        PathCase{"pgup_at_400_goes_to_the_top", TUTORIAL, {{PGDN, 0, 2}, {PGUP, 60, 62}},
                 {{0, 0}, {50, 400}, {60, 400}, {110, 0}, {120, 0}}},
        PathCase{"pgup_at_408_goes_to_8", TUTORIAL, {{PGDN, 0, 2}, {DOWN, 60, 61}, {PGUP, 62, 64}},
                 {{0, 0}, {50, 400}, {60, 400}, {61, 408}, {62, 408}, {112, 8}, {120, 8}}},
        PathCase{"pgup_at_200_takes_25_frames", TUTORIAL, {DOWN_TO_200, {PGUP, 30, 32}},
                 {{0, 0}, {25, 200}, {30, 200}, {55, 0}, {60, 0}}},
        PathCase{"pgdn_at_1800_stops_at_the_bottom", TUTORIAL, {{DOWN, 0, 225}, {PGDN, 230, 232}},
                 {{0, 0}, {225, 1800}, {230, 1800}, {255, 2000}, {265, 2000}}},
        PathCase{"up_and_down_together_make_no_step", TUTORIAL, {DOWN_TO_200, {UP, 30, 60}, {DOWN, 30, 60}},
                 {{0, 0}, {25, 200}, {60, 200}}},
        PathCase{"up_and_down_together_let_pgdn_jump", TUTORIAL,
                 {DOWN_TO_200, {UP, 30, 40}, {DOWN, 30, 40}, {PGDN, 32, 34}},
                 {{0, 0}, {25, 200}, {32, 200}, {82, 600}, {90, 600}}},
        PathCase{"down_and_pgdn_together_step_then_jump", TUTORIAL, {DOWN_TO_200, {DOWN, 30, 32}, {PGDN, 30, 32}},
                 {{0, 0}, {25, 200}, {30, 200}, {81, 608}, {95, 608}}},
        PathCase{"home_and_end_together_go_to_the_top_then_the_bottom", TUTORIAL,
                 {DOWN_TO_200, {HOME, 30, 32}, {END, 30, 60}},
                 {{0, 0}, {25, 200}, {30, 200}, {55, 0}, {305, 2000}, {315, 2000}}},
        PathCase{"pgup_and_pgdn_together_swing_between_0_and_400", TUTORIAL,
                 {DOWN_TO_200, {PGUP, 30, 200}, {PGDN, 30, 200}},
                 {{0, 0}, {25, 200}, {30, 200}, {55, 0}, {105, 400}, {112, 400}, {162, 0}, {212, 400}, {230, 400}}},
        PathCase{"pgdn_held_at_the_bottom_takes_back_a_step_up", TUTORIAL,
                 {{END, 0, 2}, {PGDN, 260, 300}, {UP, 270, 271}},
                 {{0, 0}, {250, 2000}, {270, 2000}, {271, 1992}, {272, 2000}, {300, 2000}}},
        PathCase{"home_and_pgup_at_the_top_hold_nothing_back", TUTORIAL,
                 {{HOME, 0, 2}, {PGUP, 0, 2}, {UP, 0, 2}, {DOWN, 2, 3}}, {{0, 0}, {2, 0}, {3, 8}, {10, 8}}},
        PathCase{"end_and_pgdn_at_the_bottom_hold_nothing_back", TUTORIAL,
                 {{END, 0, 2}, {END, 260, 280}, {PGDN, 260, 280}, {UP, 262, 263}},
                 {{0, 0}, {250, 2000}, {262, 2000}, {263, 1992}, {264, 2000}, {290, 2000}}},
        PathCase{"esc_pressed_and_released_during_a_jump_is_not_seen", TUTORIAL, {{END, 0, 2}, {ESC, 100, 103}},
                 {{0, 0}, {250, 2000}, {300, 2000}}},
        PathCase{"end_on_the_results_table_takes_8_frames", 1, {{END, 0, 2}}, {{0, 0}, {8, 64}, {20, 64}}},
        PathCase{"end_on_the_editorial_takes_18_frames", 0, {{END, 0, 2}}, {{0, 0}, {18, 144}, {30, 144}}},
        PathCase{"end_on_the_hall_of_fame_takes_36_frames", 3, {{END, 0, 2}}, {{0, 0}, {36, 288}, {50, 288}}}),
    [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

// Each step: the register right after the retrace has begun, with no access
// between, then the rows when the new position is a whole row going down or a
// half row going up, all inside that retrace.
TEST(ScrollPage, EveryStepWritesThePresetRowScanThenCopiesInsideOneRetrace)
{
    Pc pc;
    uint64_t base = open_item(pc.keys, 1, FIRST_KEY) + SETTLE;
    // Four steps down to offset 32, then three up to 8. The idle frames between show that a
    // standing page writes nothing.
    pc.keys.tap(base, DOWN, 4).tap(base + 10, UP, 3);
    pc.keys.tap(base + 20, ESC).tap(base + 40, ESC);
    ASSERT_EQ(pc.run(), 18);

    // The word written to 3D4 carries the register number, 8, in its low byte and the value in its
    // high byte: 0808 sets the preset row scan to 8, 0008 to 0.
    const std::vector<std::string> half = {"out 3C0 33", "out 3C0 28", "outw 3D4 0808"};
    const std::vector<std::string> whole = {"out 3C0 33", "out 3C0 28", "outw 3D4 0008"};
    std::vector<std::vector<std::string>> steps = {half, whole, half, whole, half, whole, half};
    // The rows are copied when the window's first row, offset / 16, changes. Going down 8, 16, 24,
    // 32 that happens at 16 and 32; going up 24, 16, 8 it happens at 24 and 8.
    const bool copies[] = {false, true, false, true, true, false, true};
    std::vector<std::string> expected = {"poll"};
    for (size_t i = 0; i < steps.size(); i++) {
        expected.insert(expected.end(), steps[i].begin(), steps[i].end());
        // From the start of the text buffer, 80 × 25 cells: the copy stops short of row 25.
        if (copies[i]) expected.push_back("copy 0 2000");
        expected.push_back("poll");
    }
    std::vector<std::string> events = program_events(pc.machine().log(), base, base + 19);
    // Interrupts go first: one left between two polls would keep the next line from merging them.
    events.erase(std::remove(events.begin(), events.end(), "irq"), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());  // polls between idle passes
    EXPECT_EQ(events, expected);
    // The list above proves the order but not the time, so each access that changes the picture is
    // checked against the retrace on its own.
    for (const emu::LogEntry &e : pc.machine().log()) {
        bool change = e.kind == emu::LogEntry::VIDEO_COPY || e.kind == emu::LogEntry::PORT_OUTW ||
                      (e.kind == emu::LogEntry::PORT_OUT && e.port == ATTRIBUTE_CONTROLLER);
        if (change && frame_of(e) >= base && frame_of(e) < base + 20) {
            EXPECT_TRUE(in_retrace(e.time));
        }
    }
}

// A move and Enter in one menu frame: the page opens with the keys held back
// for 7 frames, so a held PgDn moves it 7 frames later than after Enter alone.
TEST(ScrollPage, AMoveAndEnterInOneFrameOpenTheNewItemsPageWithKeysHeldBack)
{
    Pc moved, still;
    // Item 0 is selected at the start, so this walk needs no key and Down can share its frame with
    // Enter.
    uint64_t moved_base = walk_to(moved.keys, 0, FIRST_KEY);
    moved.keys.bytes(moved_base, {DOWN, ENTER}).bytes(moved_base + 1, {DOWN | BREAK, ENTER | BREAK});
    // Here the move to item 1 is over before Enter, which then comes in a frame by itself.
    uint64_t still_base = walk_to(still.keys, 1, FIRST_KEY);
    still.keys.tap(still_base, ENTER, 1);
    for (Pc *pc : {&moved, &still}) {
        uint64_t base = pc == &moved ? moved_base : still_base;
        // Held for 20 frames, so PgDn is still down when the held-back time ends.
        pc->keys.tap(base + 3, PGDN, 20);
        pc->keys.tap(base + 100, ESC);
        pc->keys.tap(base + 120, ESC);
        ASSERT_EQ(pc->run(), 18);
    }
    std::vector<int> moved_offsets = offsets_seen(moved.shots(), ITEMS[1].image, ITEMS[1].height);
    std::vector<int> still_offsets = offsets_seen(still.shots(), ITEMS[1].image, ITEMS[1].height);
    // Item 1 can scroll only 64 lines, so PgDn's jump takes 8 frames: 3 to 11 for Enter alone, 10
    // to 18 after the 7 held-back frames.
    expect_path(moved_offsets, moved_base, {{3, 0}, {10, 0}, {18, 64}});
    expect_path(still_offsets, still_base, {{3, 0}, {11, 64}});
}

TEST(ScrollPage, EscHeldThroughAJumpClosesThePageAtTheBottom)
{
    Pc pc;
    uint64_t base = open_item(pc.keys, TUTORIAL, FIRST_KEY) + SETTLE;
    // Esc goes down in the middle of the 250-frame jump and comes up 50 frames after its end. The
    // jump runs to the bottom regardless, and the key is noticed because it is still held then; a
    // tap that ends during the jump is lost.
    pc.keys.tap(base, END, 2).tap(base + 100, ESC, 200);
    pc.keys.tap(base + 400, ESC);
    ASSERT_EQ(pc.run(), 18);
    std::vector<int> offsets = offsets_seen(pc.shots(), ITEMS[TUTORIAL].image, ITEMS[TUTORIAL].height);
    expect_path(offsets, base, {{0, 0}, {250, 2000}});
    EXPECT_FALSE(shows_menu(pc.shot(base + 250)));
    EXPECT_TRUE(shows_menu(pc.shot(base + 310)));
}

TEST(ScrollPage, ReopeningStartsAtTheTop)
{
    Pc pc;
    uint64_t opened = open_item(pc.keys, TUTORIAL, FIRST_KEY);
    // The jump ends at opened + 260, so the page has stood at the bottom for 40 frames when Esc
    // comes.
    pc.keys.tap(opened + SETTLE, END, 2).tap(opened + 300, ESC);
    // Closing the page leaves the selection on its item, so Enter alone opens it again.
    pc.keys.tap(opened + 320, ENTER);
    pc.keys.tap(opened + 340, ESC).tap(opened + 360, ESC);
    ASSERT_EQ(pc.run(), 18);
    std::vector<int> offsets = offsets_seen(pc.shots(), ITEMS[TUTORIAL].image, ITEMS[TUTORIAL].height);
    EXPECT_EQ(offsets[opened + 299], 2000);
    EXPECT_TRUE(shows_menu(pc.shot(opened + 310)));
    EXPECT_EQ(offsets[opened + 330], 0);
}

// Text-buffer row 25 shows along the bottom at half-row positions; nothing
// writes it, so it holds what the screen held before the program started.
TEST(ScrollPage, HalfRowPositionsShowTextBufferRow25)
{
    emu::StartState start;
    // One row more than the screen shows, to give row 25 known contents before the program starts.
    start.screen.assign(26 * ROW_BYTES, 0);
    for (int col = 0; col < COLUMNS; col++) {
        start.screen[25 * ROW_BYTES + col * 2] = uint8_t('A' + col % 26);
        start.screen[25 * ROW_BYTES + col * 2 + 1] = 0x5E;
    }
    Pc pc(start);
    uint64_t base = open_item(pc.keys, TUTORIAL, FIRST_KEY) + SETTLE;
    // Forty steps end at 320, a whole row. Every other step, 8, 24 and so on to 312, is a half-row
    // position, which makes the 20 frames counted below; the frames standing at 320 add none.
    pc.keys.tap(base, DOWN, 40);
    pc.keys.tap(base + 60, ESC).tap(base + 80, ESC);
    ASSERT_EQ(pc.run(), 18);
    int half_rows = 0;
    for (const Shot &shot : pc.shots()) {
        // Checked in every frame, the menu's included, not only where row 25 is in view.
        ASSERT_TRUE(std::equal(shot.text + 25 * ROW_BYTES, shot.text + 26 * ROW_BYTES,
                               start.screen.begin() + 25 * ROW_BYTES));
        half_rows += shot.row_scan == 8;
    }
    EXPECT_EQ(half_rows, 20);
}

// show_page called with an image made here, one that no row of another
// matches: cell 0 of row r holds r.
far_ref fixture;
// Passed through variables because an entry function takes no arguments. A byte, so 255 rows is
// the tallest image.
uint8_t fixture_height;

// Exactly as long as its rows, with nothing after the last. The caller must keep the vector alive
// until the run is over, since fixture points into it.
std::vector<uint8_t> numbered_rows(int rows)
{
    std::vector<uint8_t> image(size_t(rows) * ROW_BYTES);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < COLUMNS; c++) {
            // The letters shift by one each row and so repeat after 26 rows; the row number in
            // cell 0 is what tells row 0 from row 26. It stays distinct up to 255 rows.
            image[r * ROW_BYTES + c * 2] = uint8_t(c == 0 ? r : 'a' + (r + c) % 26);
            image[r * ROW_BYTES + c * 2 + 1] = uint8_t(1 + r % 15);
        }
    }
    return image;
}

// An entry for Pc::run that shows the fixture without the menu. The keyboard is hooked before
// show_page, which needs Esc to return. As no menu follows, a single Esc ends the run, with status
// 0 instead of the program's 18.
int fixture_page(void)
{
    start_afresh();
    install_keyboard();
    ensure_text_mode();
    pack_page page{};
    page.image = fixture;
    page.height = fixture_height;
    show_page(page);
    remove_keyboard();
    return 0;
}

struct FixtureCase {
    const char *name;
    int height;
    std::vector<Hold> holds;
    std::vector<Knot> knots;
};

class FixturePage : public ::testing::TestWithParam<FixtureCase> {};

// Shown from frame 2 on; every copy stays inside the image, which the
// sanitizer sees since the image ends where its last row does. The path is
// checked frame by frame, so its knots must be positions the page allows.
TEST_P(FixturePage, ScrollsOverEveryHeightTheFieldAllows)
{
    const FixtureCase &c = GetParam();
    for (const Knot &k : c.knots) {
        // A knot no page of this height can reach is a mistake in the table and is reported before
        // anything runs. With 26 rows the limit is 16, one row past the screen; with 255 it is 230
        // × 16 = 3680.
        ASSERT_EQ(k.offset % STEP, 0) << "knot at frame " << k.frame;
        ASSERT_LE(k.offset, scroll_limit(c.height)) << "knot at frame " << k.frame;
    }
    std::vector<uint8_t> image = numbered_rows(c.height);
    fixture = far_ref(image.data());
    fixture_height = uint8_t(c.height);
    Pc pc;
    // No menu has to be walked through, so the keys can start as soon as the page is up.
    uint64_t base = 5;
    add_holds(pc.keys, base, c.holds);
    pc.keys.tap(base + c.knots.back().frame + 2, ESC);
    ASSERT_EQ(pc.run(fixture_page), 0);

    std::vector<int> offsets = offsets_seen(pc.shots(), image.data(), c.height);
    expect_path(offsets, base, c.knots);
}

// In the last case End reaches 3680 in 460 frames, PgUp goes back 400 to 3280, and 35 frames of
// Down add 280 to make 3560. Only 120 lines remain, so PgDn stops after 15 frames, at 585.
INSTANTIATE_TEST_SUITE_P(
    Heights, FixturePage,
    ::testing::Values(FixtureCase{"rows_26_end_takes_2_frames", 26, {{END, 0, 2}}, {{0, 0}, {2, 16}, {10, 16}}},
                      FixtureCase{"rows_26_pgdn_then_pgup", 26, {{PGDN, 0, 2}, {PGUP, 12, 14}},
                                  {{0, 0}, {2, 16}, {12, 16}, {14, 0}, {20, 0}}},
                      FixtureCase{"rows_26_down_held_stops_at_16", 26, {{DOWN, 0, 20}}, {{0, 0}, {2, 16}, {20, 16}}},
                      FixtureCase{"rows_255_end_takes_460_frames", 255, {{END, 0, 2}},
                                  {{0, 0}, {460, 3680}, {470, 3680}}},
                      FixtureCase{"rows_255_pgdn_from_3400_stops_at_the_bottom", 255,
                                  {{END, 0, 2}, {PGUP, 470, 472}, {DOWN, 530, 565}, {PGDN, 570, 572}},
                                  {{0, 0}, {460, 3680}, {470, 3680}, {520, 3280}, {530, 3280}, {565, 3560},
                                   {570, 3560}, {585, 3680}, {600, 3680}}}),
    [](const ::testing::TestParamInfo<FixtureCase> &info) { return std::string(info.param.name); });

class ShortFixture : public ::testing::TestWithParam<int> {};

// End is pressed to show that it moves nothing when the whole image fits; the rows past its height
// must be blanks.
TEST_P(ShortFixture, UpTo25RowsIsAStillPage)
{
    int height = GetParam();
    std::vector<uint8_t> image = numbered_rows(height);
    fixture = far_ref(image.data());
    fixture_height = uint8_t(height);
    Pc pc;
    pc.keys.tap(5, END, 2).tap(10, ESC);
    ASSERT_EQ(pc.run(fixture_page), 0);
    // Frame 10 is the last one checked because Esc is sent in it, and what a key changes shows one
    // frame later at the earliest.
    for (uint64_t f = 1; f <= 10; f++) EXPECT_TRUE(shows_rows(pc.shot(f), image.data(), height, 0, DEFAULT_ATTR)) << f;
}

// The shortest page, one that leaves a single blank row, and one that fills the screen exactly; 26
// rows, the first height that scrolls, is covered by the cases above.
INSTANTIATE_TEST_SUITE_P(Heights, ShortFixture, ::testing::Values(1, 24, 25));

}  // namespace
}  // namespace systest
