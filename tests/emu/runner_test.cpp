// The headless runner: options, key scripts, trace, pictures, standard output
// and exit status, driving small programs of its own.
#include "host/headless/headless.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_programs.h"
#include "tests/scratch_folder.h"

namespace {

using namespace test_programs;

std::string read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int run_runner(std::vector<std::string> args, int (*entry)()) {
    args.insert(args.begin(), "dusk-headless");
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return headless_main(int(args.size()), argv.data(), entry);
}

// Each test writes its files into a folder of its own.
class Runner : public ::testing::Test {
protected:
    std::string temp_path(const std::string &name) const { return scratch_.path(name); }
    std::string write_file(const std::string &name, const std::string &text) const {
        std::string path = temp_path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string &folder() const { return scratch_.folder(); }

private:
    ScratchFolder scratch_;
};

// The script of a run without keys.
const std::string NO_KEYS = "/dev/null";

bool ran;
int marks_it_ran() {
    ran = true;
    return 0;
}

TEST_F(Runner, RefusesMalformedScriptsBeforeAnythingRuns) {
    struct Case { std::string script; const char *reason; } cases[] = {
        {"5 press nosuchkey\n", ":1: unknown key 'nosuchkey'"},
        {"# keys\n5 press a\n3 release a\n", ":3: frame 3 comes after frame 5"},
        {"x5 press a\n", ":1: bad frame number 'x5'"},
        {"-1 press a\n", ":1: bad frame number '-1'"},
        {"5 bytes e0 1g\n", ":1: bad number for byte '1g'"},
        {"5 bytes\n", ":1: no bytes given"},
        {"5 bytes 0x1c\n", ":1: bad number for byte '0x1c'"},
        {"5 bytes 01c\n", ":1: bad number for byte '01c'"},
        {"start attr 0x1f\n", ":1: bad number for attribute '0x1f'"},
        {std::string("5 press a\0b\n", 12), ":1: unknown key 'a\\x00b'"},
        {"start cursor 99 0\n", ":1: bad number for row '99'"},
        {"start attr\n", ":1: bad number for attribute"},
        {"start mode 40x25\n", ":1: unknown mode '40x25'"},
        {"start colour red\n", ":1: unknown start setting 'colour'"},
        {"5 release pause\n", ":1: key 'pause' sends nothing when released"},
        {"5 jump\n", ":1: unknown event 'jump'"},
        {"5 end\n6 press a\n", ":2: event after the end"},
        {"5 press a b\n", ":1: unexpected 'b'"},
        {"start cursor 3 4 5\n", ":1: unexpected '5'"},
        {"start mode 80x25 now\n", ":1: unexpected 'now'"},
        {"start stdout-fails always\n", ":1: unexpected 'always'"},
        {"99999999999999999999999 press a\n", ":1: bad frame number '99999999999999999999999'"},
    };
    for (const Case &c : cases) {
        std::string path = write_file("bad.keys", c.script);
        ran = false;
        ::testing::internal::CaptureStderr();
        int status = run_runner({path}, marks_it_ran);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, host::EXIT_REFUSED) << c.script;
        EXPECT_FALSE(ran) << c.script;
        EXPECT_NE(err.find(path + c.reason), std::string::npos) << err;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({folder()}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(": is a folder, not a key script"), std::string::npos);
    EXPECT_FALSE(ran);
}

TEST_F(Runner, WithoutAScriptGivesItsUsage) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_EQ(run_runner({"--frames", "10"}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage: dusk-headless"), std::string::npos);
    EXPECT_FALSE(ran);
    for (const char *option : {"--help", "-h"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run_runner({option}, marks_it_ran), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("usage: dusk-headless", 0), 0u) << option;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_runner({"--version"}, marks_it_ran), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("dusk-headless ") + DUSK_VERSION + "\n");
}

TEST_F(Runner, RefusesBadOptions) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--frames", "ten"}, {"--frames", "99999999999999999999999"}, {"--png", "12"},
             {"--png", "99999999999999999999999:x.png"}, {"--bogus"}, {"--trace"}, {temp_path("missing.keys")}}) {
        ran = false;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_runner(args, marks_it_ran), host::EXIT_REFUSED) << args[0];
        EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
        EXPECT_FALSE(ran);
    }
}

TEST_F(Runner, HelpDocumentsTheFormats) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_runner({"--help"}, marks_it_ran), 0);
    std::string help = ::testing::internal::GetCapturedStdout();
    for (const char *word : {"press KEY", "grey-up", "dac60=", "row N RR HEX", "124", "FILE:LINE", "frame 0"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

int paints_until_esc() {
    hook_keyboard();
    for (uint8_t n = 0; !held(0x01); ++n) {
        wait_retrace();
        if (n == 2) pc_video_write_byte(0, 'X');
        if (n == 3) set_dac(60, 1, 2, 3);
    }
    unhook_keyboard();
    return 7;
}

TEST_F(Runner, TraceHasALineAFrameAndTheTextWhenItChanged) {
    std::string script = write_file("trace.keys", "start cursor 1 2\n1 press grey-up\n6 press esc\n");
    std::string trace = temp_path("trace.txt");
    EXPECT_EQ(run_runner({script, "--trace", trace}, paints_until_esc), 7);
    std::vector<std::string> lines = lines_of(read_file(trace));
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[0], "frame 0 dac60=63,21,21 prs=0 pan=8 cursor=0d-0e@82 display=on");
    EXPECT_EQ(lines[1], "row 0 00 " + [] {
        std::string hex;
        for (int i = 0; i < 80; ++i) hex += "2007";
        return hex;
    }());
    EXPECT_EQ(lines[26].substr(0, 9), "row 0 25 ");
    EXPECT_EQ(lines[27], "frame 1 dac60=63,21,21 prs=0 pan=8 cursor=0d-0e@82 display=on");
    EXPECT_EQ(lines[28], "keys 1 e0 48");
    EXPECT_EQ(lines[29].substr(0, 8), "frame 2 ");
    size_t changed = 0, dac_changed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("row 3 00 5807", 0) == 0) changed = i;
        if (lines[i].rfind("frame 4 dac60=1,2,3", 0) == 0) dac_changed = i;
    }
    EXPECT_GT(changed, 0u) << "the cell written in frame 2's retrace shows in frame 3";
    EXPECT_GT(dac_changed, 0u);
    EXPECT_EQ(lines.back(), "exit 7");
    size_t rows = 0;
    for (const std::string &line : lines) rows += line.rfind("row ", 0) == 0;
    EXPECT_EQ(rows, 2u * 26u) << "text on frame 0 and on the one frame it changed";
}

int scrolls_hides_the_cursor_and_blanks() {
    wait_retrace();
    set_fine_scroll(0, 8);
    pc_regs regs{0x0100, 0, 0x0700, 0};
    pc_int10(&regs);
    wait_retrace();
    pc_inb(STATUS);
    pc_outb(0x3C0, 0x13);  // an index without the palette address source bit
    wait_retrace();
    return 0;
}

TEST_F(Runner, TraceFieldsFollowTheRegisters) {
    std::string trace = temp_path("fields.txt");
    run_runner({NO_KEYS, "--trace", trace}, scrolls_hides_the_cursor_and_blanks);
    std::vector<std::string> frames;
    for (const std::string &line : lines_of(read_file(trace))) {
        if (line.rfind("frame ", 0) == 0) frames.push_back(line);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], "frame 1 dac60=63,21,21 prs=8 pan=0 cursor=07-00@0 display=on");
    EXPECT_EQ(frames[2], "frame 2 dac60=63,21,21 prs=8 pan=0 cursor=07-00@0 display=off");
}

TEST_F(Runner, SameScriptSameTrace) {
    std::string script = write_file("again.keys", "3 press a\n4 release a\n9 press esc\n");
    std::string first = temp_path("first.txt"), second = temp_path("second.txt");
    run_runner({script, "--trace", first}, paints_until_esc);
    run_runner({script, "--trace", second}, paints_until_esc);
    EXPECT_FALSE(read_file(first).empty());
    EXPECT_EQ(read_file(first), read_file(second));
}

int signs_off() { return pc_write_stdout("dusk tundra 1997\n\n", 18); }

TEST_F(Runner, StandardOutputBytesAndExitStatus) {
    std::string out = temp_path("stdout.bin");
    EXPECT_EQ(run_runner({NO_KEYS, "--stdout", out}, signs_off), 18);
    EXPECT_EQ(read_file(out), "dusk tundra 1997\r\n\r\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_runner({NO_KEYS}, signs_off), 18);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "dusk tundra 1997\r\n\r\n");
    std::string failing = write_file("fails.keys", "start stdout-fails\n");
    EXPECT_EQ(run_runner({failing, "--stdout", out}, signs_off), 255);
    EXPECT_EQ(read_file(out), "");
}

int forever() {
    for (;;) wait_retrace();
}

TEST_F(Runner, RunsThatNeverExitEndAtTheLimitOrTheScriptsEnd) {
    std::string trace = temp_path("limit.txt");
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "10", "--trace", trace}, forever), host::EXIT_RUN_ENDED);
    std::vector<std::string> lines = lines_of(read_file(trace));
    EXPECT_EQ(lines.back(), "ended 124");
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 9), "frame 10 ");
    std::string script = write_file("end.keys", "4 press a\n4 end\n");
    EXPECT_EQ(run_runner({script, "--trace", trace}, forever), host::EXIT_RUN_ENDED);
    EXPECT_EQ(lines_of(read_file(trace)).back(), "ended 124");
}

int reads_the_attr_under_the_cursor() {
    pc_regs regs{0x0800, 0, 0, 0};
    pc_int10(&regs);
    return regs.ax >> 8;
}

TEST_F(Runner, StartLinesSetTheScreen) {
    std::string script = write_file("start.keys", "start cursor 12 40\nstart attr 9f\n");
    EXPECT_EQ(run_runner({script}, reads_the_attr_under_the_cursor), 0x9F);
    script = write_file("text.keys", "start text 3 1 4e hello   # a comment\nstart cursor 3 5\n");
    EXPECT_EQ(run_runner({script}, reads_the_attr_under_the_cursor), 0x4E);
}

TEST_F(Runner, PicturesOfChosenFrames) {
    std::string png = temp_path("frame2.png");
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "5", "--png", "2:" + png}, forever), host::EXIT_RUN_ENDED);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    EXPECT_EQ(image.width, 720u);
    EXPECT_EQ(image.height, 400u);
    png_image_free(&image);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "3", "--png", "1:/nonexistent/dir/x.png"}, forever), host::EXIT_REFUSED);
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "3", "--png", "9:" + png}, forever), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("frame 9 was never shown"), std::string::npos);
}

// Runs with the runner's own standard output on `path`.
int run_with_stdout_on(const char *path, std::vector<std::string> args, int (*entry)()) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int fd = open(path, O_WRONLY);
    dup2(fd, 1);
    close(fd);
    const int status = run_runner(std::move(args), entry);
    std::fflush(stdout);
    std::clearerr(stdout);
    dup2(saved, 1);
    close(saved);
    return status;
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

TEST_F(Runner, AFailedRunLeavesNoOutputs) {
    const std::string trace = write_file("failed_trace.txt", "old");
    const std::string out = temp_path("failed_stdout.bin"), log = temp_path("failed.log"), png = temp_path("failed.png");
    const std::vector<std::string> outputs = {"--trace", trace, "--stdout", out, "--log", log, "--png", "1:" + png};
    struct Case { const char *what; std::vector<std::string> args; const char *reason; } cases[] = {
        {"a frame never reached", {"--png", "9:" + png}, "frame 9 was never shown"},
        {"a full disk", {"--log", "/dev/full"}, "/dev/full: cannot be written"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {NO_KEYS, "--frames", "3"};
        args.insert(args.end(), outputs.begin(), outputs.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_runner(args, forever), host::EXIT_REFUSED) << c.what;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.reason), std::string::npos) << c.what;
        EXPECT_EQ(read_file(trace), "old") << c.what;
        for (const std::string &path : {out, log, png}) EXPECT_FALSE(exists(path)) << c.what << ": " << path;
    }
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(folder()))
        if (entry.path() != trace) left.push_back(entry.path());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(Runner, OutputsOverSymlinksAndDevices) {
    const std::string target = write_file("target.txt", "old"), link = temp_path("link.txt");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(run_runner({NO_KEYS, "--trace", link, "--stdout", "/dev/null"}, signs_off), 18);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the symlink was replaced";
    EXPECT_EQ(lines_of(read_file(target)).back(), "exit 18");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_with_stdout_on("/dev/full", {NO_KEYS}, signs_off), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("dusk-headless: standard output: cannot be written"),
              std::string::npos);
}

int writes_a_block_and_ends() {
    pc_video_write_byte(0, 0xDB);
    pc_video_write_byte(1, 0x0F);
    return 5;
}

TEST_F(Runner, APictureAfterTheProgramsEndShowsTheScreenItLeft) {
    std::string png = temp_path("after_end.png"), trace = temp_path("after_end.txt");
    EXPECT_EQ(run_runner({NO_KEYS, "--png", "30:" + png, "--trace", trace}, writes_a_block_and_ends), 5);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb[0], 255) << "the block the program wrote";
    EXPECT_EQ(lines_of(read_file(trace)).back(), "exit 5");
}

TEST_F(Runner, AccessLog) {
    std::string log = temp_path("access.log");
    run_runner({NO_KEYS, "--frames", "2", "--log", log}, forever);
    std::string text = read_file(log);
    EXPECT_NE(text.find(" in 03da 8"), std::string::npos) << text.substr(0, 200);
}

}  // namespace
