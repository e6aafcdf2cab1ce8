// The screenshot key's file: named for the local date and time, never over
// another, and a reason to show when it cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "host/run/screenshot.h"
#include "pc/emu/picture.h"
#include "tests/scratch_folder.h"

namespace host {
namespace {

constexpr std::time_t NEW_YEAR_1997 = 852076800;  // 1997-01-01 00:00:00 UTC

// Each test runs with the working directory moved into its own scratch folder, because
// save_screenshot is given no path and the names checked below are relative.
class InScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // File names follow local time, so the zone is pinned to UTC; tzset makes the C library
        // take up the new TZ.
        setenv("TZ", "UTC", 1);
        tzset();
        dir_ = scratch_.folder();
        // getcwd returns its buffer on success and null on failure, such as a path too long for
        // it.
        ASSERT_EQ(getcwd(old_, sizeof old_), old_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    // Runs before the fixture's members are destroyed, so the process has left the folder before
    // scratch_ goes.
    void TearDown() override { ASSERT_EQ(chdir(old_), 0); }
    ScratchFolder scratch_;
    std::string dir_;
    char old_[4096];
};

std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(InScratchFolder, PicturesOfOneSecondGetNamesOfTheirOwn) {
    const emu::Frame frame{};
    EXPECT_EQ(save_screenshot(frame, NEW_YEAR_1997), "saved dusk-19970101-000000.png");
    EXPECT_EQ(save_screenshot(frame, NEW_YEAR_1997), "saved dusk-19970101-000000-2.png");
    EXPECT_EQ(save_screenshot(frame, NEW_YEAR_1997 + 1), "saved dusk-19970101-000001.png");

    auto picture = std::make_unique<emu::Picture>();
    emu::render(frame, *picture);
    std::string png;
    ASSERT_TRUE(emu::encode_png(&picture->rgb[0][0][0], emu::PICTURE_HEIGHT, png));
    EXPECT_EQ(contents("dusk-19970101-000000.png"), png);
}

TEST_F(InScratchFolder, AFolderThatTakesNoFileGetsTheReason) {
    // The process stays in the removed directory, where no file can be created; TearDown can still
    // leave, since getcwd gave an absolute path.
    ASSERT_EQ(rmdir(dir_.c_str()), 0);
    EXPECT_EQ(save_screenshot(emu::Frame(), NEW_YEAR_1997),
              "no screenshot: dusk-19970101-000000.png: No such file or directory");
}

}  // namespace
}  // namespace host
