// The viewer on art files: one file shown alone by the page viewer, several,
// a folder and an archive as the generated list, on fixtures the tests write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/files/file_pack.h"
#include "tests/art/fixtures.h"
#include "tests/scratch_folder.h"
#include "tests/system/program_run.h"

namespace systest {
namespace {

// Runs the viewer on the emulated PC against art files that each test writes to a scratch folder.
// A FilePack is made from the paths, its table goes into the machine's start state, keys are
// scheduled by frame number, and after the run the tests read the recorded screen of chosen
// frames. The keys must all be queued before run, and the last of them has to leave the program.
// Shots are taken between taps, once a key has had its effect and before the next one acts. The
// later tests check what making a pack reports about bad paths and damaged files.
constexpr int SCREEN_ROWS = 25;
constexpr uint64_t FRAMES_A_SECOND = 70;
constexpr uint64_t KEY_GAP = 12;  // frames between taps: past the 7 frames held back
// Long enough that the half row a frame of the last screen cannot cover it in time: 1975 rows
// would take 3950 frames, and the test allows 140.
constexpr int LONG_ROWS = 2000;

void write_file(const std::string &path, const std::string &bytes)
{
    // The stream is a temporary, so the file is closed and flushed by the end of the statement,
    // before a pack reads it. Binary mode keeps CR LF and control bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string numbered_rows(int rows)
{
    // The last row ends in CR LF as well, and the tests expect that to add no row: 2000 rows end
    // with "row 1999" on the foot of the screen.
    std::string text;
    for (int r = 0; r < rows; r++) text += "row " + std::to_string(r) + "\r\n";
    return text;
}

// An ANSI file whose SAUCE record names its title, author and group.
std::string signed_ansi(const std::string &text, const std::string &title, const std::string &author,
                        const std::string &group)
{
    std::string file = text + art_fixtures::sauce(1, 1);
    // The SAUCE record is the last 128 bytes of the file. Each replace overwrites as many bytes as
    // it inserts, which keeps the record's length and the offsets after it. The texts must fit
    // their fields: 35 bytes for the title at 7, 20 for the author at 42 and 20 for the group at
    // 62.
    const size_t record = file.size() - 128;
    file.replace(record + 7, title.size(), title);
    file.replace(record + 42, author.size(), author);
    file.replace(record + 62, group.size(), group);
    return file;
}

// A row's characters, NULs (the blanks of a line shorter than the file's
// widest) as spaces, the trailing ones dropped.
std::string row_text(const Shot &shot, int row)
{
    std::string text;
    for (int c = 0; c < 80; c++) text += shot.ch(c, row) ? char(shot.ch(c, row)) : ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool row_starts(const Shot &shot, int row, const std::string &text)
{
    // A row shorter than the text compares as different, so a blank row never matches a non-empty
    // start.
    return row_text(shot, row).compare(0, text.size(), text) == 0;
}

std::unique_ptr<files::FilePack> pack_of(const std::vector<std::string> &paths)
{
    std::string error;
    std::unique_ptr<files::FilePack> pack = files::FilePack::make(paths, error);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed pack comes back
    // null and each caller asserts on it before using it.
    EXPECT_TRUE(pack) << error;
    return pack;
}

// The start state holds only a pointer into the pack. The pack has to outlive the machine that
// runs on it, which is why the tests declare it before the Pc.
emu::StartState with_pack(const files::FilePack &pack)
{
    emu::StartState start;
    start.pack = &pack.table();
    return start;
}

// The list's rows from its first, the row after them blank, and its foot.
void expect_list(const Shot &list, const std::vector<std::string> &rows, const std::string &foot)
{
    // The entries start on screen row 2, and row 24 is the foot.
    for (size_t i = 0; i < rows.size(); i++) EXPECT_EQ(row_text(list, int(i) + 2), rows[i]);
    EXPECT_EQ(row_text(list, int(rows.size()) + 2), "");
    EXPECT_EQ(row_text(list, 24), foot);
}

// Down to the list's second row, open it, back to the list, leave.
void open_the_second_row_and_leave(Pc &pc)
{
    // With a gap of 12 the taps fall at frames 20, 32, 56 and 80. The opened file can be looked at
    // in frame 44 and the list again in frame 68.
    pc.keys.tap(20, DOWN).tap(20 + KEY_GAP, ENTER).tap(20 + 3 * KEY_GAP, ESC).tap(20 + 5 * KEY_GAP, ESC);
}

// The parameter is the scan code of the key that leaves the viewer.
class OneFile : public ::testing::TestWithParam<uint8_t> {};

// End is tapped at frame 10 and the closing key at 220, so there are 210 frames in which to find
// the foot and 140 in which it must be reached.
TEST_P(OneFile, IsShownFromItsTopGlidesToItsFootWithinTwoSecondsAndLeavesWithNothingWritten)
{
    ScratchFolder scratch;
    write_file(scratch.path("long.txt"), numbered_rows(LONG_ROWS));
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("long.txt")});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    const uint64_t end_at = 10, leave_at = end_at + 3 * FRAMES_A_SECOND;
    pc.keys.tap(end_at, END).tap(leave_at, GetParam());
    ASSERT_EQ(pc.run(), 0);
    EXPECT_TRUE(pc.machine().stdout_bytes().empty());
    EXPECT_EQ(row_text(pc.shot(5), 0), "row 0");
    uint64_t foot = 0;
    for (uint64_t f = end_at; f < leave_at && !foot; f++)
        if (row_text(pc.shot(f), SCREEN_ROWS - 1) == "row 1999" && pc.shot(f).row_scan == 0) foot = f;
    // Zero stands for not found. The test has to stop here, since foot - end_at is unsigned and
    // would wrap to a huge number.
    ASSERT_NE(foot, 0u) << "the foot is never reached";
    EXPECT_LE(foot - end_at, 2 * FRAMES_A_SECOND);
    // The last screen still glides half a row a frame.
    for (uint64_t f = foot - 2 * SCREEN_ROWS + 1; f < foot; f++)
        EXPECT_EQ(pc.shot(f).row_scan, (foot - f) % 2 ? 8 : 0) << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(ClosedBy, OneFile, ::testing::Values(ESC, ENTER));

// A file in the ROM's 8-line font: 50 rows, half a cell (4 lines) a step.
TEST(FileLook, AnEightLineFontShowsFiftyRowsAndGlidesFourLinesAStepToItsFoot)
{
    ScratchFolder scratch;
    const int rows = 120, shown = 50;
    std::string file = art_fixtures::sauce(1, 1, 80, rows, 0, "IBM VGA50");
    // The text goes in front of the record, because a SAUCE record is found by its place at the
    // end of the file.
    file.insert(0, numbered_rows(rows));
    write_file(scratch.path("tall.ans"), file);
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("tall.ans")});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    const uint64_t down_at = 10, end_at = 40;
    pc.keys.press(down_at, DOWN).release(down_at + 4, DOWN).tap(end_at, END).tap(end_at + 200, ESC);
    ASSERT_EQ(pc.run(), 0);
    EXPECT_EQ(row_text(pc.shot(5), 0), "row 0");
    // A screen of 25 rows would have nothing at row index 25, so this proves the 50-row look.
    EXPECT_EQ(row_text(pc.shot(5), 25), "row 25") << "the 26th row is not on the screen";
    std::vector<int> steps;
    for (uint64_t f = down_at + 1; f <= down_at + 4; f++) steps.push_back(pc.shot(f).row_scan);
    // Four frames of holding Down make four steps of 4 lines, two whole cells, so the top row
    // afterwards is "row 2".
    EXPECT_EQ(steps, (std::vector<int>{4, 0, 4, 0}));
    EXPECT_EQ(row_text(pc.shot(down_at + 4), 0), "row 2");
    const Shot &foot = pc.shot(end_at + 150);
    // The top row at the foot is 120 - 50 = 70.
    EXPECT_EQ(row_text(foot, 0), "row " + std::to_string(rows - shown));
    EXPECT_EQ(foot.row_scan, 0);
}

// A BIN of 160 columns, shorter than the screen: Right pans a column a frame
// to its last column and no further, Left back to its first.
TEST(FileLook, AWideFileIsPannedToItsLastColumnAndBack)
{
    ScratchFolder scratch;
    const int columns = 160, rows = 10;
    std::string cells;
    // Lower case fills columns 0 to 79 and upper case 80 to 159, so the case of a letter tells
    // which half of the file is on the screen.
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) cells += std::string{char(c < 80 ? 'a' + c % 26 : 'A' + c % 26), 0x07};
    // A BIN file has no header, so its width comes from the SAUCE record, whose file type byte
    // holds half the column count: 80 for 160 columns.
    write_file(scratch.path("wide.bin"), cells + art_fixtures::sauce(5, columns / 2));
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("wide.bin")});
    ASSERT_TRUE(pack);
    // The message calls front() only when the check fails, and then the list is not empty.
    EXPECT_TRUE(pack->notes().empty()) << pack->notes().front();
    Pc pc(with_pack(*pack));
    const uint64_t right_at = 10, left_at = right_at + 120;
    // Right is held for 110 frames although 80 columns of travel are enough. The extra frames show
    // that the pan stops at the end instead of running on or wrapping.
    pc.keys.press(right_at, RIGHT).release(left_at - 10, RIGHT);
    pc.keys.press(left_at, LEFT).release(left_at + 120, LEFT).tap(left_at + 140, ESC);
    ASSERT_EQ(pc.run(), 0);
    auto first_column = [&](uint64_t frame) { return pc.shot(frame).ch(0, 0); };
    auto last_column = [&](uint64_t frame) { return pc.shot(frame).ch(79, 0); };
    EXPECT_EQ(first_column(5), 'a');
    EXPECT_EQ(first_column(right_at + 1), 'b');
    EXPECT_EQ(first_column(right_at + 2), 'c');
    // Column 159 is 'A' + 159 % 26 = 'D'. Column 80, now at the left edge, is 'A' + 80 % 26 = 'C'.
    EXPECT_EQ(last_column(left_at - 1), 'A' + (columns - 1) % 26);
    EXPECT_EQ(first_column(left_at - 1), 'A' + 80 % 26);
    EXPECT_EQ(row_text(pc.shot(left_at - 1), rows), "") << "no row below the file's";
    EXPECT_EQ(first_column(left_at + 119), 'a');
}

// I shows the panel until any key, F1 too; the page comes back in its own
// look (here 50 rows of 8-line cells) where it stood.
TEST(FilePanel, IAndF1ShowTheFilesPanelUntilAnyKeyThenThePageAsItStood)
{
    ScratchFolder scratch;
    std::string file = signed_ansi(numbered_rows(120), "Dawn", "someone", "tundra");
    // The font name field starts at byte 106 of the record. The 9 bytes replaced match the 9
    // letters of the name, so the record stays 128 bytes long.
    file.replace(file.size() - 128 + 106, 9, "IBM VGA50");
    write_file(scratch.path("tall.ans"), file);
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("tall.ans")});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    constexpr uint8_t I = 0x17, F1 = 0x3B, SPACE = 0x39;
    // Down is held for four frames and moves the page two rows, the place it must come back to.
    // The Esc at 80 closes the panel only; it takes the one at 100 to leave.
    pc.keys.press(10, DOWN).release(14, DOWN).tap(20, I).tap(40, SPACE).tap(60, F1).tap(80, ESC).tap(100, ESC);
    ASSERT_EQ(pc.run(), 0);
    const Shot &panel = pc.shot(30);
    EXPECT_EQ(row_text(panel, 0), " tall.ans");
    EXPECT_EQ(row_text(panel, 2), " format    ANS, 80 x 120 cells, " + std::to_string(file.size()) + " bytes");
    EXPECT_EQ(row_text(panel, 5), " title     Dawn");
    EXPECT_EQ(row_text(panel, 6), " author    someone");
    EXPECT_EQ(row_text(panel, 7), " group     tundra");
    // signed_ansi does not set a date, so this one comes from the SAUCE fixture.
    EXPECT_EQ(row_text(panel, 8), " date      1997-03-01");
    EXPECT_TRUE(row_starts(panel, 4, " font      IBM VGA50 (8 lines"));
    EXPECT_TRUE(row_starts(panel, 21, " Up Down"));
    const Shot &back = pc.shot(50);
    EXPECT_EQ(row_text(back, 0), "row 2");
    // Row index 25 exists only in the 50-row look, so this shows that the page's font came back
    // along with its position.
    EXPECT_EQ(row_text(back, 25), "row 27");
    EXPECT_EQ(row_text(pc.shot(70), 0), " tall.ans");
    EXPECT_EQ(row_text(pc.shot(90), 0), "row 2");
}

TEST(FileList, OpensTheSelectedFileAndEscGoesBackThenLeavesWithNothingWritten)
{
    ScratchFolder scratch;
    write_file(scratch.path("a.ans"), signed_ansi("first", "Dawn", "someone", "tundra"));
    // Each cell is a character and the attribute 7. The literals are split because a hex escape
    // takes in every hex digit after it: "\x07e" would be one escape and not a 7 followed by 'e'.
    write_file(scratch.path("b.bin"), "s\x07" "e\x07" "c\x07" "o\x07" "n\x07" "d\x07");
    write_file(scratch.path("c.txt"), "third");
    std::unique_ptr<files::FilePack> pack =
        pack_of({scratch.path("a.ans"), scratch.path("b.bin"), scratch.path("c.txt")});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    open_the_second_row_and_leave(pc);
    ASSERT_EQ(pc.run(), 0);
    EXPECT_TRUE(pc.machine().stdout_bytes().empty());
    const Shot &list = pc.shot(10);
    EXPECT_EQ(row_text(list, 2), " a.ans                    Dawn                        someone      tundra");
    EXPECT_EQ(row_text(list, 3), " b.bin");
    EXPECT_EQ(row_text(list, 4), " c.txt");
    // Attribute 0x0C marks the selected entry, the first one before any key is tapped.
    EXPECT_EQ(list.attr(5, 2), 0x0C);
    // Two frames before Enter, Down has already moved the mark to the next row.
    EXPECT_EQ(pc.shot(20 + KEY_GAP - 2).attr(5, 3), 0x0C);
    EXPECT_EQ(row_text(pc.shot(20 + 2 * KEY_GAP), 0), "second");
    EXPECT_TRUE(row_starts(pc.shot(20 + 4 * KEY_GAP), 3, " b.bin"));
}

TEST(FileList, AFolderListsOnlyItsArtCountsTheRestAndGivesARefusedFileItsReason)
{
    ScratchFolder scratch;
    write_file(scratch.path("art.ans"), "art");
    write_file(scratch.path("empty.ans"), "");
    write_file(scratch.path("photo.jpg"), "\xff\xd8\xff\xe0");
    write_file(scratch.path("pack.zip"), "PK\x03\x04");
    // This file has no extension, so its SAUCE record is what marks it as art.
    write_file(scratch.path("signed"), signed_ansi("signed", "", "", ""));
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.folder()});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    open_the_second_row_and_leave(pc);
    ASSERT_EQ(pc.run(), 0);
    // The photo and the zip are only counted at the foot. The empty file keeps its row, since its
    // name claims it as art, and the reason takes the place of the title.
    expect_list(pc.shot(10), {" art.ans", " empty.ans                not shown: the file holds no art", " signed"},
                " 2 other files, not art, not listed");
    // A refused file can still be opened; its page then gives the reason.
    EXPECT_TRUE(row_starts(pc.shot(20 + 2 * KEY_GAP), 2, " not shown: the file holds no art"));
}

// 23 files: two screens of the list, Down and End onto the second, Up and
// Home back; past ten screens, the rest counted.
TEST(FileList, ALongerListHasScreensThatTheSelectionMovesOnto)
{
    ScratchFolder scratch;
    std::vector<std::string> paths;
    // Rows 2 to 22 hold 21 entries, so f100 to f120 fill the first screen and f121 and f122 go to
    // the second.
    for (int i = 0; i < 23; i++) {
        paths.push_back(scratch.path("f" + std::to_string(100 + i) + ".txt"));
        write_file(paths.back(), "file " + std::to_string(100 + i));
    }
    std::unique_ptr<files::FilePack> pack = pack_of(paths);
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    // The taps fall at frames 20, 32, 44 and 56, then at 68, 80, 104 and 128. Each shot at a key's
    // frame less 2 shows the effect of the key before it.
    const uint64_t end_at = 20, up_at = end_at + KEY_GAP, home_at = up_at + 2 * KEY_GAP, open_at = home_at + KEY_GAP;
    pc.keys.tap(end_at, END).tap(up_at, UP).tap(up_at + KEY_GAP, UP).tap(home_at, HOME);
    pc.keys.tap(open_at, END).tap(open_at + KEY_GAP, ENTER).tap(open_at + 3 * KEY_GAP, ESC);
    pc.keys.tap(open_at + 5 * KEY_GAP, ESC);
    ASSERT_EQ(pc.run(), 0);
    const Shot &first = pc.shot(10);
    EXPECT_EQ(row_text(first, 22), " f120.txt");
    EXPECT_EQ(row_text(first, 24), " page 1 of 2");
    const Shot &second = pc.shot(up_at - 2);
    EXPECT_EQ(row_text(second, 2), " f121.txt");
    EXPECT_EQ(row_text(second, 3), " f122.txt");
    EXPECT_EQ(row_text(second, 4), "");
    EXPECT_EQ(row_text(second, 24), " page 2 of 2");
    // End selects the last entry, f122, on row 3 of the second screen. The first Up goes to f121
    // on row 2, and the second has to change screens.
    EXPECT_EQ(second.attr(5, 3), 0x0C);
    EXPECT_EQ(pc.shot(up_at + KEY_GAP - 2).attr(5, 2), 0x0C);
    const Shot &back = pc.shot(home_at - 2);
    EXPECT_EQ(row_text(back, 24), " page 1 of 2");
    EXPECT_EQ(back.attr(5, 22), 0x0C) << "Up from the second screen's first row";
    EXPECT_EQ(pc.shot(open_at - 2).attr(5, 2), 0x0C);
    EXPECT_EQ(row_text(pc.shot(open_at + 2 * KEY_GAP), 0), "file 122");
    // Esc from the file returns to the screen it was opened from, not to the first one.
    EXPECT_EQ(row_text(pc.shot(open_at + 4 * KEY_GAP), 24), " page 2 of 2");
}

TEST(FileList, PastTenScreensTheRestAreCounted)
{
    ScratchFolder scratch;
    std::vector<std::string> paths;
    for (int i = 0; i < files::LIST_MOST_ENTRIES + 2; i++) {
        // Counting from 1000 keeps the names equally long, so their order as text is also their
        // order as numbers.
        paths.push_back(scratch.path("f" + std::to_string(1000 + i) + ".txt"));
        write_file(paths.back(), "x");
    }
    std::unique_ptr<files::FilePack> pack = pack_of(paths);
    ASSERT_TRUE(pack);
    // The table stops at the limit. The two files past it exist only in the count at the foot.
    EXPECT_EQ(pack->table().label_count, files::LIST_MOST_ENTRIES);
    Pc pc(with_pack(*pack));
    pc.keys.tap(20, END).tap(20 + KEY_GAP, ESC);
    ASSERT_EQ(pc.run(), 0);
    EXPECT_EQ(row_text(pc.shot(20 + KEY_GAP - 2), 24), " page 10 of 10; 2 more files not shown");
}

bool run_in(const std::string &folder, const std::string &command)
{
    // The command runs only if the cd succeeds, and true means that it exited with 0. The folder
    // goes in single quotes, so its path must not contain one.
    return std::system(("cd '" + folder + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ArchiveList, AZipsArtIsTheListByNameFoldersInsideWalkedAndAnArchiveInsideListedInTurn)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.path("PACK/SUB"));
    write_file(scratch.path("PACK/A.ANS"), signed_ansi("first", "Dawn", "someone", "tundra"));
    write_file(scratch.path("PACK/SUB/B.BIN"), "s\x07" "e\x07" "c\x07" "o\x07" "n\x07" "d\x07");
    write_file(scratch.path("PACK/PHOTO.JPG"), "\xff\xd8\xff\xe0");
    write_file(scratch.path("C.TXT"), "third");
    // C.TXT is packed into IN.ZIP first, and P.ZIP then takes PACK and IN.ZIP but not the loose
    // C.TXT. The file can therefore show up only under the inner archive's name.
    ASSERT_TRUE(run_in(scratch.folder(), "zip -q IN.ZIP C.TXT && zip -q -r P.ZIP PACK IN.ZIP"));
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("P.ZIP")});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    open_the_second_row_and_leave(pc);
    ASSERT_EQ(pc.run(), 0);
    // The photo is the one file counted at the foot. IN.ZIP is not counted, because it stands in
    // the list through what it holds.
    expect_list(pc.shot(10),
                {" IN.ZIP/C.TXT", " PACK/A.ANS               Dawn                        someone      tundra",
                 " PACK/SUB/B.BIN"},
                " 1 other file, not art, not listed");
    EXPECT_EQ(row_text(pc.shot(20 + 2 * KEY_GAP), 0), "first");
}

TEST(ArchiveList, ARefusedArchiveIsItsRowWithItsReason)
{
    ScratchFolder scratch;
    write_file(scratch.path("A.ANS"), "art");
    // A real ARJ file is made here, so the test needs the arj program on the path, as the one
    // before it needs zip.
    ASSERT_TRUE(run_in(scratch.folder(), "arj a P.ARJ A.ANS"));
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("P.ARJ")});
    ASSERT_TRUE(pack);
    Pc pc(with_pack(*pack));
    pc.keys.tap(20, ESC);
    ASSERT_EQ(pc.run(), 0);
    EXPECT_EQ(row_text(pc.shot(10), 2), " P.ARJ                    not shown: ARJ, which libarchive does not read");
    // The same reason goes to the pack's notes, there with the file's name in front.
    EXPECT_EQ(pack->notes(), std::vector<std::string>{"P.ARJ: ARJ, which libarchive does not read"});
}

TEST(FilePack, APathThatIsNotThereIsRefusedByName)
{
    ScratchFolder scratch;
    std::string error;
    // A missing path gives no pack at all and fills in the error, unlike a damaged file, which
    // still gives a pack with a note.
    EXPECT_FALSE(files::FilePack::make({scratch.path("missing.ans")}, error));
    EXPECT_EQ(error, scratch.path("missing.ans") + ": No such file or directory");
}

TEST(FilePack, AFilesFaultsAreToldAtTheirByte)
{
    ScratchFolder scratch;
    // The file breaks off inside the 11-byte XBIN header: the signature, its end-of-file byte and
    // the first byte of the width.
    write_file(scratch.path("cut.xb"), "XBIN\x1a\x50");
    std::unique_ptr<files::FilePack> pack = pack_of({scratch.path("cut.xb")});
    ASSERT_TRUE(pack);
    ASSERT_FALSE(pack->notes().empty());
    // rfind with position 0 can match only at the start, so this is a prefix check that leaves the
    // byte number and the wording after it open.
    EXPECT_EQ(pack->notes().front().rfind("cut.xb: byte ", 0), 0u) << pack->notes().front();
}

}  // namespace
}  // namespace systest
