// The headless runner: options, key scripts, trace, pictures, standard output
// and exit status, driving small programs of its own.
#include "host/headless/headless.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_programs.h"
#include "tests/scratch_folder.h"

namespace {

using namespace test_programs;

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
// Tests that need the difference use exists() or check for content first.
std::string read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The newline at the end of the text adds no empty line, so back() is the last line written.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Calls the runner's main in this process, with `entry` as the program it runs. `args` is a copy
// that outlives the call, since argv points into its strings; the program name goes in before any
// pointer is taken, because the insertion moves them.
int run_runner(std::vector<std::string> args, int (*entry)()) {
    args.insert(args.begin(), "dusk-headless");
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    // The terminating null that main's argv carries; the count passed on leaves it out.
    argv.push_back(nullptr);
    return headless_main(int(args.size()), argv.data(), entry);
}

// Each test writes its files into a folder of its own.
class Runner : public ::testing::Test {
protected:
    std::string temp_path(const std::string &name) const { return scratch_.path(name); }
    std::string write_file(const std::string &name, const std::string &text) const {
        std::string path = temp_path(name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is used. Writing the string by its length keeps an embedded NUL.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string &folder() const { return scratch_.folder(); }

private:
    ScratchFolder scratch_;
};

// The script of a run without keys.
const std::string NO_KEYS = "/dev/null";

// Never returns, so a run of it ends by the frame limit or by the script's `end`.
int forever() {
    for (;;) wait_retrace();
}

// Set once the program has been entered. Tests clear it before a run and then check that a refusal
// came first.
bool ran;
int marks_it_ran() {
    ran = true;
    return 0;
}

TEST_F(Runner, RefusesMalformedScriptsBeforeAnythingRuns) {
    struct Case { std::string script; std::string reason; } cases[] = {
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
        // Control bytes shown escaped, long words cut short.
        {"5 jump\x1b[2J\n", ":1: unknown event 'jump\\x1b[2J'"},
        {"\x1b]0;x\x07 press a\n", ":1: bad frame number '\\x1b]0;x\\x07'"},
        {"start mode 80x25\x9b\n", ":1: unknown mode '80x25\\x9b'"},
        {"start \x1b[H\n", ":1: unknown start setting '\\x1b[H'"},
        {"start cursor \x1b 0\n", ":1: bad number for row '\\x1b'"},
        {"start cursor 0 7\x08\n", ":1: bad number for column '7\\x08'"},
        {"5 press a \x1b[31m\n", ":1: unexpected '\\x1b[31m'"},
        {"5 " + std::string(5000, 'x') + "\n", ":1: unknown event '" + std::string(32, 'x') + "...'"},
        {std::string(5000, '7') + " press a\n", ":1: bad frame number '" + std::string(32, '7') + "...'"},
    };
    for (const Case &c : cases) {
        std::string path = write_file("bad.keys", c.script);
        ran = false;
        ::testing::internal::CaptureStderr();
        int status = run_runner({path}, marks_it_ran);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, host::EXIT_REFUSED) << c.script;
        EXPECT_FALSE(ran) << c.script;
        // The path must stand directly before the line number, as in path:3: and then the reason.
        EXPECT_NE(err.find(path + c.reason), std::string::npos) << err;
        // These are the raw control bytes the scripts above put in their words. They may appear in
        // the message only in escaped form.
        EXPECT_EQ(err.find_first_of("\x1b\x07\x08\x9b"), std::string::npos) << "a control byte reached the terminal";
        // The words of 5000 characters are cut to 32 and dots, so 200 bytes beyond the path are
        // ample for the rest of the message.
        EXPECT_LT(err.size(), path.size() + 200) << "a long word was echoed whole";
    }
    ::testing::internal::CaptureStderr();
    // A folder can be opened on some systems yet not read as text, so it has its own message,
    // without a line number.
    EXPECT_EQ(run_runner({folder()}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(": is a folder, not a key script"), std::string::npos);
    EXPECT_FALSE(ran);
}

TEST_F(Runner, WithoutAScriptGivesItsUsage) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({}, marks_it_ran), host::EXIT_REFUSED);
    // An option alone does not stand in for the script. Both refusals write to the one capture,
    // and one usage text in it is enough.
    EXPECT_EQ(run_runner({"--frames", "10"}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage: dusk-headless"), std::string::npos);
    EXPECT_FALSE(ran);
    for (const char *option : {"--help", "-h"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run_runner({option}, marks_it_ran), 0);
        // rfind from position 0 tests for a prefix: the usage must open the output. When asked for
        // it goes to standard output with status 0; on a refusal it goes to standard error.
        EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("usage: dusk-headless", 0), 0u) << option;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_runner({"--version"}, marks_it_ran), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("dusk-headless ") + DUSK_VERSION + "\n");
}

TEST_F(Runner, RefusesBadOptions) {
    // Covers numbers that are not numbers, numbers too large to hold, a picture without its file,
    // an unknown option, an option without its value and a script that does not exist.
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
    // Samples from the key names, the trace format, the exit status of a run cut short and the
    // form of error messages, so that dropping one of those parts from the help fails here.
    for (const char *word : {"press KEY", "grey-up", "dac60=", "row N RR HEX", "124", "FILE:LINE", "frame 0"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

TEST_F(Runner, GreyKeysByTheNamesPeopleType) {
    // The plain names stand for the grey keys, whose codes carry the e0 prefix. Enter and Esc stay
    // the main keys without it, and "Down" shows that capitals are accepted.
    const struct { const char *name, *keys; } cases[] = {
        {"up", "e0 48"},     {"down", "e0 50"},      {"left", "e0 4b"}, {"right", "e0 4d"},
        {"home", "e0 47"},   {"end", "e0 4f"},       {"pgup", "e0 49"}, {"pgdn", "e0 51"},
        {"insert", "e0 52"}, {"delete", "e0 53"},    {"Down", "e0 50"},
        {"enter", "1c"},     {"esc", "01"},  // the main keys, as ever
    };
    for (const auto &c : cases) {
        // The key is sent in frame 1 and the run ends at frame 2, which is what stops forever().
        const std::string script = write_file("alias.keys", std::string("1 press ") + c.name + "\n2 end\n");
        const std::string trace = temp_path("alias.txt");
        EXPECT_EQ(run_runner({script, "--trace", trace}, forever), host::EXIT_RUN_ENDED) << c.name;
        const std::string text = read_file(trace);
        // The text before and after the codes pins them exactly: "keys 1 1c" and a newline would
        // not match e0 1c, nor a longer sequence.
        EXPECT_NE(text.find(std::string("keys 1 ") + c.keys + "\n"), std::string::npos) << c.name;
    }
    ::testing::internal::CaptureStdout();
    run_runner({"--help"}, marks_it_ran);
    const std::string help = ::testing::internal::GetCapturedStdout();
    // This is one string, so the help must list the names together in this order.
    for (const char *name : {"insert delete home end pgup pgdn up down left right"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

// Waits for retraces until Esc is held, changing one cell after the third and one DAC entry after
// the fourth, so that the trace can show each change in a frame of its own. The keyboard hook has
// to be in place before held() can see a key, and is taken out before the return. The 7 serves as
// a recognisable exit status.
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
    // Row 1, column 2 is cell 1 * 80 + 2, the 82 after the @ in the frame lines.
    std::string script = write_file("trace.keys", "start cursor 1 2\n1 press grey-up\n6 press esc\n");
    std::string trace = temp_path("trace.txt");
    EXPECT_EQ(run_runner({script, "--trace", trace}, paints_until_esc), 7);
    std::vector<std::string> lines = lines_of(read_file(trace));
    // Guards the fixed indices below.
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[0], "frame 0 dac60=63,21,21 prs=0 pan=8 cursor=0d-0e@82 display=on");
    EXPECT_EQ(lines[1], "row 0 00 " + [] {
        // An empty cell is 2007, a space with attribute 07, eighty times over.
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
        // 58 is the 'X' and 07 the attribute the cell already had. Searching by prefix avoids
        // counting lines, which depends on the key events in between.
        if (lines[i].rfind("row 3 00 5807", 0) == 0) changed = i;
        if (lines[i].rfind("frame 4 dac60=1,2,3", 0) == 0) dac_changed = i;
    }
    EXPECT_GT(changed, 0u) << "the cell written in frame 2's retrace shows in frame 3";
    EXPECT_GT(dac_changed, 0u);
    EXPECT_EQ(lines.back(), "exit 7");
    size_t rows = 0;
    // Adds 1 for a line that begins with "row ". Two full texts of 26 rows are expected, so one
    // changed cell brings out all the rows again.
    for (const std::string &line : lines) rows += line.rfind("row ", 0) == 0;
    EXPECT_EQ(rows, 2u * 26u) << "text on frame 0 and on the one frame it changed";
}

// Three retraces make frames 0, 1 and 2. The scroll and cursor changes fall between the first two
// and show in frame 1; the blanking falls after the second and shows in frame 2.
int scrolls_hides_the_cursor_and_blanks() {
    wait_retrace();
    set_fine_scroll(0, 8);
    pc_regs regs{0x0100, 0, 0x0700, 0};
    pc_int10(&regs);
    wait_retrace();
    // Reading the status port resets the attribute controller's flip-flop, so the next write to
    // 3C0 is taken as an index. Without it the byte could be taken as data.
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
    // One frame for each retrace waited for; checked first because the lines below index into the
    // list.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], "frame 1 dac60=63,21,21 prs=8 pan=0 cursor=07-00@0 display=on");
    EXPECT_EQ(frames[2], "frame 2 dac60=63,21,21 prs=8 pan=0 cursor=07-00@0 display=off");
}

TEST_F(Runner, SameScriptSameTrace) {
    std::string script = write_file("again.keys", "3 press a\n4 release a\n9 press esc\n");
    std::string first = temp_path("first.txt"), second = temp_path("second.txt");
    run_runner({script, "--trace", first}, paints_until_esc);
    run_runner({script, "--trace", second}, paints_until_esc);
    // Two missing traces would both read as empty and compare equal, so the first must have
    // content. Running twice in one process also shows that the first run leaves nothing behind to
    // alter the second.
    EXPECT_FALSE(read_file(first).empty());
    EXPECT_EQ(read_file(first), read_file(second));
}

// The text is 18 bytes long, and the count the write returns becomes the exit status.
int signs_off() { return pc_write_stdout("dusk tundra 1997\n\n", 18); }

TEST_F(Runner, StandardOutputBytesAndExitStatus) {
    std::string out = temp_path("stdout.bin");
    EXPECT_EQ(run_runner({NO_KEYS, "--stdout", out}, signs_off), 18);
    // Each newline becomes a carriage return and newline in the output, 20 bytes in all, while the
    // program is still told 18.
    EXPECT_EQ(read_file(out), "dusk tundra 1997\r\n\r\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_runner({NO_KEYS}, signs_off), 18);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "dusk tundra 1997\r\n\r\n");
    std::string failing = write_file("fails.keys", "start stdout-fails\n");
    EXPECT_EQ(run_runner({failing, "--stdout", out}, signs_off), 255);
    // The file held the sign-off from the first run, so an empty one shows that it was replaced
    // even though the program wrote nothing.
    EXPECT_EQ(read_file(out), "");
}

TEST_F(Runner, RunsThatNeverExitEndAtTheLimitOrTheScriptsEnd) {
    std::string trace = temp_path("limit.txt");
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "10", "--trace", trace}, forever), host::EXIT_RUN_ENDED);
    std::vector<std::string> lines = lines_of(read_file(trace));
    EXPECT_EQ(lines.back(), "ended 124");
    // Frames count from 0 and the limit itself is still shown. The text does not change after
    // frame 0, so no row lines come between the last frame and the ending.
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 9), "frame 10 ");
    // `end` may share its frame with a key event, as long as it comes last. No frame limit is
    // given, so the script alone stops the run.
    std::string script = write_file("end.keys", "4 press a\n4 end\n");
    EXPECT_EQ(run_runner({script, "--trace", trace}, forever), host::EXIT_RUN_ENDED);
    EXPECT_EQ(lines_of(read_file(trace)).back(), "ended 124");
}

int reads_the_attr_under_the_cursor() {
    // Function 08h reads the cell under the cursor, with the character in AL and the attribute in
    // AH. The attribute is handed back as the exit status.
    pc_regs regs{0x0800, 0, 0, 0};
    pc_int10(&regs);
    return regs.ax >> 8;
}

TEST_F(Runner, StartLinesSetTheScreen) {
    // Attributes in scripts are hexadecimal without a prefix: 9f comes back as 0x9F.
    std::string script = write_file("start.keys", "start cursor 12 40\nstart attr 9f\n");
    EXPECT_EQ(run_runner({script}, reads_the_attr_under_the_cursor), 0x9F);
    // The text starts at row 3, column 1, so its five letters fill columns 1 to 5 and the cursor
    // stands on the last of them.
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
    // Only the header was read. Without png_image_finish_read, this call is what releases the
    // reader.
    png_image_free(&image);
    ::testing::internal::CaptureStderr();
    // Two failures with the same status: a folder that does not exist, and a frame beyond the
    // limit of 3.
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "3", "--png", "1:/nonexistent/dir/x.png"}, forever), host::EXIT_REFUSED);
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({NO_KEYS, "--frames", "3", "--png", "9:" + png}, forever), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("frame 9 was never shown"), std::string::npos);
}

// Runs with the runner's own standard output on `path`.
int run_with_stdout_on(const char *path, std::vector<std::string> args, int (*entry)()) {
    // Text already buffered must go to the old standard output before descriptor 1 is switched.
    std::fflush(stdout);
    // Keeps the real standard output open under another number, so that it can be put back after
    // the run.
    const int saved = dup(1);
    const int fd = open(path, O_WRONLY);
    dup2(fd, 1);
    close(fd);
    const int status = run_runner(std::move(args), entry);
    std::fflush(stdout);
    // A failed flush to `path` leaves the error flag set on stdout. It is cleared so that later
    // output is not taken for failed.
    std::clearerr(stdout);
    dup2(saved, 1);
    close(saved);
    return status;
}

// access() follows symlinks, so a link to nothing counts as not existing.
bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Four outputs that could be written are joined by one that fails, and the failure must undo them
// all: the trace keeps its earlier text, and files that did not exist before still do not.
TEST_F(Runner, AFailedRunLeavesNoOutputs) {
    const std::string trace = write_file("failed_trace.txt", "old");
    const std::string out = temp_path("failed_stdout.bin"), log = temp_path("failed.log"), png = temp_path("failed.png");
    const std::string never = temp_path("never.png");
    const std::vector<std::string> outputs = {"--trace", trace, "--stdout", out, "--log", log, "--png", "1:" + png};
    // /dev/full is the Linux device whose writes fail as on a full disk, so the second case fails
    // while writing, the first because its frame is not reached within 3 frames.
    struct Case { const char *what; std::vector<std::string> args; const char *reason; } cases[] = {
        {"a frame never reached", {"--png", "9:" + never}, "frame 9 was never shown"},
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
        for (const std::string &path : {out, log, png, never}) EXPECT_FALSE(exists(path)) << c.what << ": " << path;
    }
    // The paths above cover the names given to the runner. The folder is listed as well, so that a
    // temporary file under some other name is noticed.
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(folder()))
        if (entry.path() != trace) left.push_back(entry.path());
    EXPECT_TRUE(left.empty()) << left.front();
}

// Refused before anything runs, the script and every file as it was.
TEST_F(Runner, RefusesOutputsOverTheScriptOrEachOther) {
    const std::string text = "3 press esc\n";
    const std::string script = write_file("keys.txt", text), x = temp_path("x.txt"), link = temp_path("link.txt");
    const std::string made = write_file("made.txt", "old"), hard = temp_path("hard.txt");
    ASSERT_EQ(symlink(script.c_str(), link.c_str()), 0);
    // The local string `link` hides the function of that name, hence the ::. A hard link is a
    // second name for the same file, which comparing paths cannot reveal.
    ASSERT_EQ(::link(made.c_str(), hard.c_str()), 0);
    // The same file as `x` by another spelling. `x` does not exist yet, so the two cannot be
    // matched by looking at a file on disk.
    const std::string in_folder = folder() + "/./x.txt";
    struct Case { const char *what; std::vector<std::string> args; std::string reason; } cases[] = {
        {"the trace over the script", {"--trace", script}, script + ": is the key script"},
        {"through a symlink", {"--trace", link}, link + ": is the key script"},
        {"the log over the script", {"--log", script}, "is the key script"},
        {"a picture over the script", {"--png", "1:" + script}, "is the key script"},
        {"the trace and the program's output", {"--trace", x, "--stdout", x}, "(--stdout) is the file of --trace too"},
        {"the same file by two names", {"--log", x, "--png", "1:" + in_folder}, "(--png) is the file of --log too"},
        {"two pictures", {"--png", "1:" + x, "--png", "2:" + x}, "(--png) is the file of --png too"},
        {"a hard link", {"--trace", made, "--log", hard}, "(--log) is the file of --trace too"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--script", script, "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ran = false;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_runner(args, marks_it_ran), host::EXIT_REFUSED) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        EXPECT_FALSE(ran) << c.what;
        // `script` and `made` keep their text and `x` is not created: the outputs must be compared
        // before any of them is opened for writing.
        EXPECT_EQ(read_file(script), text) << c.what;
        EXPECT_EQ(read_file(made), "old") << c.what;
        EXPECT_FALSE(exists(x)) << c.what;
    }
    // Outputs that all go to standard output follow each other there.
    ::testing::internal::CaptureStdout();
    // A dash names standard output, and there sharing is allowed, unlike two options naming one
    // file.
    EXPECT_EQ(run_runner({script, "--trace", "-", "--stdout", "-"}, signs_off), 18);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("exit 18"), std::string::npos);
    EXPECT_NE(out.find("dusk tundra 1997"), std::string::npos);
}

TEST_F(Runner, OutputsOverSymlinksAndDevices) {
    const std::string target = write_file("target.txt", "old"), link = temp_path("link.txt");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The trace must land in the target while the link stays a link. Replacing the path by
    // renaming a finished file over it would lose the link. /dev/null is an output that cannot be
    // replaced in that way either.
    EXPECT_EQ(run_runner({NO_KEYS, "--trace", link, "--stdout", "/dev/null"}, signs_off), 18);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the symlink was replaced";
    EXPECT_EQ(lines_of(read_file(target)).back(), "exit 18");
    ::testing::internal::CaptureStderr();
    // The program itself ends with 18, but its text cannot be delivered, so the run counts as
    // failed.
    EXPECT_EQ(run_with_stdout_on("/dev/full", {NO_KEYS}, signs_off), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("dusk-headless: standard output: cannot be written"),
              std::string::npos);
}

// Fills the first cell, character then attribute, and returns without waiting for a retrace.
int writes_a_block_and_ends() {
    pc_video_write_byte(0, 0xDB);
    pc_video_write_byte(1, 0x0F);
    return 5;
}

TEST_F(Runner, APictureAfterTheProgramsEndShowsTheScreenItLeft) {
    std::string png = temp_path("after_end.png"), trace = temp_path("after_end.txt");
    // Frame 30 lies beyond the program's end, yet the picture is made and the status stays the
    // program's 5. When the frame limit cuts a run short instead, a later frame is refused as
    // never shown.
    EXPECT_EQ(run_runner({NO_KEYS, "--png", "30:" + png, "--trace", trace}, writes_a_block_and_ends), 5);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The first byte is the red of the top left pixel, 255 for the white foreground of 0x0F; an
    // empty screen would give 0.
    EXPECT_EQ(rgb[0], 255) << "the block the program wrote";
    EXPECT_EQ(lines_of(read_file(trace)).back(), "exit 5");
}

TEST_F(Runner, AccessLog) {
    std::string log = temp_path("access.log");
    // The program does nothing but wait for retraces, and that waiting reads the status port 3DA,
    // so the log has input lines to find.
    run_runner({NO_KEYS, "--frames", "2", "--log", log}, forever);
    std::string text = read_file(log);
    EXPECT_NE(text.find(" in 03da 8"), std::string::npos) << text.substr(0, 200);
}

// Four frames of 400 writes make 1600 log lines. The part of each line matched below is 13 bytes
// long, so the log comes to more than 20,000 bytes.
constexpr int WRITES_A_FRAME = 400;  // far more log than a stream's buffer holds
constexpr int FRAMES_LOGGED = 4;
// Shared through globals because the entry is a plain function that takes no arguments.
int log_reader = -1;       // the reading end of the FIFO the log goes to
std::string log_read_in_run;

// Writes the log full for some frames, then reads what reached the FIFO so far.
int logs_and_reads_the_log() {
    for (int frame = 0; frame < FRAMES_LOGGED; ++frame) {
        for (int i = 0; i < WRITES_A_FRAME; ++i) pc_outb(0x3C8, 60);
        wait_retrace();
    }
    char buffer[4096];
    // The descriptor does not block, so once the FIFO is empty read() returns 0 or -1 and the loop
    // ends instead of waiting for more.
    for (ssize_t got; (got = read(log_reader, buffer, sizeof buffer)) > 0;) log_read_in_run.append(buffer, size_t(got));
    return 0;
}

// A long run's log is not held until its end.
TEST_F(Runner, TheAccessLogIsWrittenAsTheRunGoes) {
    const std::string fifo = temp_path("log.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened before the run and without blocking: a plain open for reading would wait for a
    // writer, and the runner's open for writing would wait for a reader, with both in this one
    // thread.
    log_reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(log_reader, 0);
    log_read_in_run.clear();
    EXPECT_EQ(run_runner({NO_KEYS, "--log", fifo}, logs_and_reads_the_log), 0);
    close(log_reader);
    // 3c is the 60 written to port 3C8. The text was collected before the program returned, so it
    // must have left the runner's buffer during the run.
    EXPECT_NE(log_read_in_run.find(" out 03c8 3c\n"), std::string::npos) << "nothing of the log while the program ran";
}

// A key script is read no further than 64 MiB, from a file or a pipe.
TEST_F(Runner, RefusesScriptsOver64MiB) {
    constexpr off_t LIMIT = off_t(64) << 20;
    const std::string large = temp_path("large.keys");
    const int fd = open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    // Extends the empty file to one byte over the limit without writing any data.
    ASSERT_EQ(ftruncate(fd, LIMIT + 1), 0);
    close(fd);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({large}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(large + ": is larger than 64 MiB"), std::string::npos);

    // The writer learns of the end of reading from its write's failure.
    signal(SIGPIPE, SIG_IGN);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // A pipe holds far less than 64 MiB, so writing has to go on in another thread while the
    // runner reads. The chunks are whole comment lines of 65,536 bytes, valid in a script, so size
    // is the one ground for refusal. 1024 chunks make exactly the limit, and the loop sends one
    // more.
    std::thread writer([&] {
        const std::string comments = std::string((1 << 16) - 1, '#') + "\n";
        for (off_t sent = 0; sent <= LIMIT && write(pipe_ends[1], comments.data(), comments.size()) > 0;)
            sent += off_t(comments.size());
        close(pipe_ends[1]);
    });
    // Names the pipe's reading end as a path, since the runner takes its script by file name.
    const std::string piped = "/dev/fd/" + std::to_string(pipe_ends[0]);
    ran = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_runner({piped}, marks_it_ran), host::EXIT_REFUSED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(piped + ": is larger than 64 MiB"), std::string::npos);
    // Has to come before the join: a writer waiting on a full pipe is released only when the last
    // reading end closes and its write fails.
    close(pipe_ends[0]);
    writer.join();
    EXPECT_FALSE(ran);
}

}  // namespace
