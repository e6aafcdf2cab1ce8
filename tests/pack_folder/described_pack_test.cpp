// A pack folder run as dusk --pack runs it: the example pack's table made from
// its folder, handed to the machine as a front end does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_pack.h"
#include "host/files/file_pack.h"
#include "tests/scratch_folder.h"
#include "tests/system/program_run.h"

namespace systest {
namespace {

constexpr int SCREEN_ROWS = 25;
constexpr uint64_t KEY_GAP = 12;  // frames between taps: past the 7 frames held back

std::string row_text(const Shot &shot, int row, int col, int length)
{
    std::string text;
    for (int c = col; c < col + length; c++) text += char(shot.ch(c, row));
    return text;
}

// Down selects the label under the first by the links worked out, Enter opens
// its page of 300 rows, End glides to its foot, and Esc twice leaves with the
// pack's sign-off.
TEST(DescribedPack, TheExampleRunsByItsDescription)
{
    ScratchFolder folder;
    example_pack::write(folder.folder());
    std::string error;
    const std::unique_ptr<files::FilePack> made = files::FilePack::make({folder.folder()}, error);
    ASSERT_TRUE(made) << error;
    const pack_table &pack = made->table();
    emu::StartState start;
    start.pack = &pack;
    Pc pc(start);
    const uint64_t enter = 10 + KEY_GAP, end = enter + 20;
    const uint64_t glide = 2 * (example_pack::LONG_ROWS - SCREEN_ROWS);
    const uint64_t esc = end + glide + 20;
    pc.keys.tap(10, DOWN).tap(enter, ENTER).tap(end, END).tap(esc, ESC).tap(esc + 20, ESC);
    ASSERT_EQ(pc.run(), example_pack::SIGN_OFF_CHARACTERS);
    const pack_label &second = pack.labels[1];
    EXPECT_EQ(second.row, example_pack::LABEL_ROWS[1]);
    EXPECT_EQ(pc.shot(enter - 1).attr(second.col, second.row), pack.attr_selected);
    EXPECT_EQ(row_text(pc.shot(end - 1), 0, 0, 17), "long page row 000");
    EXPECT_EQ(row_text(pc.shot(end + glide + 2), 0, 0, 17), "long page row 275");
    EXPECT_EQ(row_text(pc.shot(esc + 15), 2, 29, 16), "the example pack");
    const std::vector<uint8_t> &out = pc.machine().stdout_bytes();
    EXPECT_EQ(std::string(out.begin(), out.end()), example_pack::SIGN_OFF);
}

// A folder whose description has faults is refused with every fault, by path.
TEST(DescribedPack, FaultsRefuseItWithTheirPlaces)
{
    ScratchFolder folder;
    example_pack::write(folder.folder());
    std::ofstream(folder.path("pack.txt")) << "name x\nmenu menu.ans\nlabel found gone.ans\nhome 4\n";
    std::string error;
    EXPECT_FALSE(files::FilePack::make({folder.folder()}, error, true));
    EXPECT_EQ(error, folder.path("pack.txt") + ":4:6: no label 4: the pack has 1\n" + folder.path("pack.txt") +
                         ":3:13: cannot read gone.ans: no such file");
    EXPECT_FALSE(files::FilePack::make({folder.path("menu.ans")}, error, true));
}

}  // namespace
}  // namespace systest
