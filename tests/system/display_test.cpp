// The display operations one at a time, each called from a small entry
// function on the emulated PC: their port accesses, text-buffer writes and
// BIOS calls, and what the screen shows afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

// A time in dots, taken modulo DOTS_PER_FRAME, is a place in the frame; the retrace is expected to
// start at this one.
constexpr uint64_t RETRACE_FIRST_DOT = 412 * emu::DOTS_PER_LINE;
// One row more than the 25 shown, so that a write running past the end of the screen is caught.
constexpr int BUFFER_ROWS = 26;
constexpr int BUFFER_BYTES = BUFFER_ROWS * ROW_BYTES;

// The entries read their arguments from here and note the time here.
emu::Machine *running;
// This vector outlives a test, so each test that counts stamps clears it before its run.
std::vector<uint64_t> stamps;
far_ref source;
uint8_t rows_arg;
int16_t count_arg;
uint16_t pan_arg, row_scan_arg;

// The machine pointer must be set before the run, because this dereferences it without a check.
void stamp(void)
{
    stamps.push_back(running->dots());
}

// A pattern no screen holds: every byte different from its neighbours.
std::vector<uint8_t> pattern(size_t bytes, uint8_t seed)
{
    std::vector<uint8_t> data(bytes);
    // The sum wraps modulo 256. The i / 160 term adds one per row, so a row starts 97 above the
    // row before it; without it the step would be 96 and the rows would repeat after eight, hiding
    // a copy from the wrong row.
    for (size_t i = 0; i < bytes; i++) data[i] = uint8_t(seed + i * 7 + i / 160);
    return data;
}

// Takes a copy that includes the 26th row, so a comparison with it also covers the bytes just past
// the screen.
std::vector<uint8_t> buffer_rows(emu::Machine &machine)
{
    return std::vector<uint8_t>(machine.text_buffer(), machine.text_buffer() + BUFFER_BYTES);
}

std::vector<emu::LogEntry> entries_of(const std::vector<emu::LogEntry> &log, emu::LogEntry::Kind kind)
{
    std::vector<emu::LogEntry> found;
    for (const emu::LogEntry &e : log)
        if (e.kind == kind) found.push_back(e);
    return found;
}

int copy_entry(void)
{
    copy_rows(source, rows_arg);
    return 0;
}

// The count asked for, and the count expected to arrive once it is limited to 25.
struct CopyCase {
    int rows;
    int rows_copied;
};

class CopyRows : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyRows, CopiesAtMost25RowsAndLeavesTheRestOfTheBuffer)
{
    const CopyCase &c = GetParam();
    emu::StartState start;
    start.screen = pattern(BUFFER_BYTES, 1);
    Pc pc(start);
    // There are 255 rows, the most rows_arg can ask for, so the source has data for any count.
    // Seeds 1 and 100 keep screen and image 99 apart at every offset, so each copied byte shows.
    std::vector<uint8_t> image = pattern(255 * ROW_BYTES, 100);
    source = far_ref(image.data());
    rows_arg = uint8_t(c.rows);
    ASSERT_EQ(pc.run(copy_entry), 0);

    std::vector<uint8_t> expected = start.screen;
    // Only the copied rows are laid over the starting screen. For 26 rows asked, 4000 bytes change
    // and the row at offset 4000 must keep its old pattern.
    std::memcpy(expected.data(), image.data(), size_t(c.rows_copied) * ROW_BYTES);
    EXPECT_EQ(buffer_rows(pc.machine()), expected);
    EXPECT_TRUE(port_events(pc.machine().log()).empty());  // no retrace wait
}

// 25 and 26 lie on either side of the limit. 128 and 255 would be negative as signed bytes, so
// they show that the count is compared unsigned.
INSTANTIATE_TEST_SUITE_P(Counts, CopyRows,
                         ::testing::Values(CopyCase{0, 0}, CopyCase{1, 1}, CopyCase{16, 16}, CopyCase{25, 25},
                                           CopyCase{26, 25}, CopyCase{128, 25}, CopyCase{255, 25}));

int attr_run_entry(void)
{
    set_attr_run(5, 3, count_arg, 0x4E);
    return 0;
}

class AttrRun : public ::testing::TestWithParam<int> {};

TEST_P(AttrRun, WritesCountAttributesAndNoCharacter)
{
    int count = GetParam();
    emu::StartState start;
    start.screen = pattern(BUFFER_BYTES, 9);
    Pc pc(start);
    count_arg = int16_t(count);
    ASSERT_EQ(pc.run(attr_run_entry), 0);

    std::vector<uint8_t> expected = start.screen;
    // A cell is a character byte followed by its attribute byte, hence the + 1. The first
    // attribute is at 3 * 160 + 5 * 2 + 1 = 491. A zero or negative count skips the loop and
    // expects an untouched buffer.
    for (int i = 0; i < count; i++) expected[3 * ROW_BYTES + (5 + i) * 2 + 1] = 0x4E;
    EXPECT_EQ(buffer_rows(pc.machine()), expected);
}

// 75 is the longest run that fits: from column 5 it ends in column 79, the last of the row.
INSTANTIATE_TEST_SUITE_P(Counts, AttrRun, ::testing::Values(-32768, -1, 0, 1, 14, 75));

int highlight_entry(void)
{
    set_highlight_rgb(1, 2, 3);
    return 0;
}

TEST(Display, HighlightColourGoesToDacEntry60)
{
    Pc pc;
    ASSERT_EQ(pc.run(highlight_entry), 0);
    // The entry number goes to port 3C8 (3C is 60), then red, green and blue go to 3C9 in turn.
    // Three different values make a swapped order visible.
    std::vector<std::string> expected = {"out 3C8 3C", "out 3C9 01", "out 3C9 02", "out 3C9 03"};
    EXPECT_EQ(port_events(pc.machine().log()), expected);
}

// The register writes, then two frames so that the latched registers show.
int fine_scroll_entry(void)
{
    // Starts the register writes from the beginning of a retrace instead of wherever in the frame
    // the entry was called.
    wait_retrace();
    set_fine_scroll(pan_arg, row_scan_arg);
    wait_retrace();
    wait_retrace();
    return 0;
}

// The two arguments, then the panning and row scan the screen must show, and the exact CRTC write
// expected in the log.
struct ScrollCase {
    uint16_t pan, row_scan;
    uint8_t panning, preset_row_scan;
    const char *crtc_write;
};

class FineScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(FineScroll, WritesPanningThenPresetRowScanAndKeepsTheDisplayOn)
{
    const ScrollCase &c = GetParam();
    Pc pc;
    pan_arg = c.pan;
    row_scan_arg = c.row_scan;
    ASSERT_EQ(pc.run(fine_scroll_entry), 0);

    std::vector<std::string> writes;
    // Port reads come from polling for the retrace; they are dropped so that only the order of the
    // writes is compared.
    for (const std::string &e : port_events(pc.machine().log()))
        if (e.compare(0, 3, "in ") != 0) writes.push_back(e);
    char panning[16];
    // Both attribute controller writes carry bit 5: index 13 becomes 33, and panning 8 becomes 28.
    // In the index, that bit keeps the picture on.
    std::snprintf(panning, sizeof panning, "out 3C0 %02X", c.panning | 0x20);
    std::vector<std::string> expected = {"out 3C0 33", panning, c.crtc_write};
    EXPECT_EQ(writes, expected);
    const Shot &after = pc.shots().back();
    EXPECT_EQ(after.panning, c.panning);
    EXPECT_EQ(after.row_scan, c.preset_row_scan);
    EXPECT_TRUE(after.display_on);
}

// A pan of 1 to 9 gives a panning value one lower. The row scan keeps its low four bits: 24 gives
// 8, 2000 gives 0 and FF gives 15. The word sent to 3D4 has index 08 in its low byte and the value
// in its high byte, so 15 is 0F08.
INSTANTIATE_TEST_SUITE_P(Values, FineScroll,
                         ::testing::Values(ScrollCase{9, 0, 8, 0, "outw 3D4 0008"},
                                           ScrollCase{9, 8, 8, 8, "outw 3D4 0808"},
                                           ScrollCase{9, 24, 8, 8, "outw 3D4 0808"},
                                           ScrollCase{9, 2000, 8, 0, "outw 3D4 0008"},
                                           ScrollCase{9, 0xFF, 8, 15, "outw 3D4 0F08"},
                                           ScrollCase{1, 0, 0, 0, "outw 3D4 0008"},
                                           ScrollCase{8, 0, 7, 0, "outw 3D4 0008"},
                                           ScrollCase{18, 0, 8, 0, "outw 3D4 0008"}));

int waits_entry(void)
{
    wait_retrace_start();
    stamp();
    wait_retrace_start();  // inside a retrace: at once
    stamp();
    wait_retrace();        // inside a retrace: the next one
    stamp();
    wait_retrace_end();
    stamp();
    wait_retrace_end();    // outside a retrace: at once
    stamp();
    return 0;
}

TEST(Display, RetraceWaitsReturnAtTheEdgesTheyPromise)
{
    Pc pc;
    running = &pc.machine();
    stamps.clear();
    ASSERT_EQ(pc.run(waits_entry), 0);
    // Stops here if a stamp is missing, since the checks below index all five.
    ASSERT_EQ(stamps.size(), 5u);

    EXPECT_TRUE(in_retrace(stamps[0]));
    // Dividing by DOTS_PER_FRAME gives the frame number: the first two waits end in the retrace of
    // frame 0, the third in that of frame 1.
    EXPECT_EQ(stamps[0] / emu::DOTS_PER_FRAME, 0u);
    EXPECT_TRUE(in_retrace(stamps[1]));
    EXPECT_EQ(stamps[1] / emu::DOTS_PER_FRAME, 0u);
    EXPECT_TRUE(in_retrace(stamps[2]));
    EXPECT_EQ(stamps[2] / emu::DOTS_PER_FRAME, 1u);
    EXPECT_LT(stamps[2] % emu::DOTS_PER_FRAME, RETRACE_FIRST_DOT + emu::DOTS_PER_LINE);  // its start
    EXPECT_FALSE(in_retrace(stamps[3]));
    // The retrace lasts two lines; the extra 100 dots leave room for the polling loop to notice
    // its end.
    EXPECT_LT(stamps[3] - stamps[2], 2 * emu::DOTS_PER_LINE + 100);  // that retrace's end
    EXPECT_LT(stamps[4] - stamps[3], 100u);
}

int menu_image_entry(void)
{
    stamp();
    show_menu_image(source);
    return 0;
}

TEST(Display, MenuImageCopiesItsFirst25RowsAtTheStartOfARetrace)
{
    emu::StartState start;
    start.screen = pattern(BUFFER_BYTES, 3);
    Pc pc(start);
    std::vector<uint8_t> image = pattern(BUFFER_BYTES, 200);  // 26 rows, the last never shown
    source = far_ref(image.data());
    // Needed although this test compares no stamps: the entry calls stamp, which goes through this
    // pointer.
    running = &pc.machine();
    stamps.clear();
    ASSERT_EQ(pc.run(menu_image_entry), 0);

    std::vector<uint8_t> expected = image;
    // The image has a 26th row too, so the expected buffer takes that row back from the starting
    // screen.
    std::memcpy(expected.data() + 25 * ROW_BYTES, start.screen.data() + 25 * ROW_BYTES, ROW_BYTES);
    EXPECT_EQ(buffer_rows(pc.machine()), expected);
    std::vector<emu::LogEntry> copies = entries_of(pc.machine().log(), emu::LogEntry::VIDEO_COPY);
    ASSERT_EQ(copies.size(), 1u);
    // One copy of 25 * 80 = 2000 cells, not a series of smaller ones.
    EXPECT_EQ(copies[0].value, 2000u);
    EXPECT_TRUE(in_retrace(copies[0].time));
}

int clear_entry(void)
{
    // This has to come first: it reads the attribute under the cursor into startup_attr, which the
    // clear then uses.
    ensure_text_mode();
    clear_screen();
    return 0;
}

TEST(Display, ClearScreenBlanksAll25RowsInTheStartupAttributeAndHomesTheCursor)
{
    emu::StartState start;
    start.screen = pattern(BUFFER_BYTES, 5);
    start.cursor_row = 10;
    start.cursor_col = 40;
    start.cursor_attr = 0x9F;
    Pc pc(start);
    ASSERT_EQ(pc.run(clear_entry), 0);

    // The blink bit, bit 7, is dropped from the attribute found: 9F becomes 1F.
    EXPECT_EQ(startup_attr, 0x1F);
    std::vector<std::string> events = resource_events(pc.machine().log());
    ASSERT_EQ(events.size(), 4u);
    // The first two events belong to ensure_text_mode. Here al=00 blanks the whole window, bh is
    // the fill attribute, and dx=184F is the bottom right corner, row 24 and column 79.
    EXPECT_EQ(events[2], "int10 06 al=00 bh=1F cx=0000 dx=184F");
    EXPECT_EQ(events[3], "int10 02 bh=00 dx=0000");
    std::vector<uint8_t> after = buffer_rows(pc.machine());
    for (int cell = 0; cell < 2000; cell++) {
        // An assertion that stops at the first wrong cell, so that a failed clear does not report
        // up to 2000 of them.
        ASSERT_EQ(after[cell * 2], ' ') << cell;
        ASSERT_EQ(after[cell * 2 + 1], 0x1F) << cell;
    }
    EXPECT_TRUE(std::equal(after.begin() + 25 * ROW_BYTES, after.end(), start.screen.begin() + 25 * ROW_BYTES));
}

int ensure_entry(void)
{
    ensure_text_mode();
    return 0;
}

TEST(Display, AnEightyByTwentyFiveScreenKeepsItsContents)
{
    emu::StartState start;
    start.screen = pattern(BUFFER_BYTES, 11);
    start.cursor_row = 24;
    start.cursor_col = 79;
    start.cursor_attr = 0x8C;
    Pc pc(start);
    ASSERT_EQ(pc.run(ensure_entry), 0);

    std::vector<uint8_t> expected = start.screen;
    // The cursor's cell holds cursor_attr instead of the pattern. Row 24, column 79 has its
    // attribute at 24 * 160 + 79 * 2 + 1 = 3999, which is this index.
    expected[BUFFER_BYTES - ROW_BYTES - 1] = 0x8C;
    EXPECT_EQ(buffer_rows(pc.machine()), expected);
    EXPECT_EQ(startup_attr, 0x0C);
    std::vector<std::string> events = resource_events(pc.machine().log());
    // Only two queries, the attribute at the cursor and the current mode. A mode set would appear
    // here as int10 00 and would blank the screen.
    std::vector<std::string> expected_events = {"int10 08 bh=00", "int10 0F"};
    EXPECT_EQ(events, expected_events);
}

TEST(Display, FiftyRowsAreSetBackToTwentyFive)
{
    emu::StartState start;
    start.mode = emu::StartState::TEXT_80x50;
    start.screen = pattern(BUFFER_BYTES, 13);
    Pc pc(start);
    ASSERT_EQ(pc.run(ensure_entry), 0);
    EXPECT_EQ(resource_events(pc.machine().log()).back(), "int10 00 al=03");
    EXPECT_EQ(pc.machine().bios_data(BDA_ROWS_LESS_ONE), 24);
    // The pattern starts with 13, so a space here shows that the mode set cleared the old
    // contents.
    EXPECT_EQ(pc.machine().text_buffer()[0], ' ');
}

}  // namespace
}  // namespace systest
