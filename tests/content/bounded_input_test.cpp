// The content tools on inputs far larger than any screen: refused early, with
// a few lines of faults, in little time and memory whatever the input's size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/scratch_folder.h"

extern char **environ;

namespace {

constexpr size_t LARGE_INPUT = 100'000'000;
constexpr size_t JUST_UNDER_SOURCE_LIMIT = (1 << 20) - 2;  // x lines that are read and parsed
// Generous bounds: before, such inputs took minutes and gigabytes.
constexpr long MAX_PEAK_KB = 200 * 1024;
constexpr double MAX_CPU_SECONDS = 20;
constexpr size_t MAX_ERROR_LINES = 52;  // 50 faults, the count of the rest, and a summary

// A file of `size` bytes repeating `pattern`.
void make_file(const std::string &path, const std::string &pattern, size_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string block;
    while (block.size() < (1 << 16)) block += pattern;
    for (size_t written = 0; written < size; written += block.size())
        out.write(block.data(), std::streamsize(std::min(block.size(), size - written)));
}

struct Outcome {
    int status;
    long peak_kb;
    double cpu_seconds;
    size_t error_lines;
};

// Runs a command with its standard error into a file; its peak memory and CPU
// time from the kernel's accounting of that child and the children it waited for.
Outcome run(const std::vector<std::string> &args) {
    const ScratchFolder scratch;
    const std::string errors = scratch.path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0) << args[0];
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, cpu, 0};
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) ++outcome.error_lines;
    return outcome;
}

struct Case {
    const char *what;
    std::vector<std::string> args;  // "IN" stands for the input
    std::string pattern;
    size_t size;
};

TEST(LargeInput, IsRefusedInBoundedTimeMemoryAndOutput) {
    const ScratchFolder scratch;
    const std::string input = scratch.path("input"), out = scratch.path("out");
    const Case cases[] = {
        {"100 MB of x lines", {CONTENT_COMPILER, "IN"}, "x\n", LARGE_INPUT},
        {"a 100 MB row of 0xFF", {CONTENT_COMPILER, "IN"}, "\xff", LARGE_INPUT},
        {"x lines just under the limit", {CONTENT_COMPILER, "IN"}, "x\n", JUST_UNDER_SOURCE_LIMIT},
        {"a row of 0xFF just under the limit", {CONTENT_COMPILER, "IN"}, "|\xff", JUST_UNDER_SOURCE_LIMIT},
        {"show of 100 MB of x lines", {SCREEN_TOOL, "show", "IN"}, "x\n", LARGE_INPUT},
        {"a 100 MB ANS of 0xFF", {SCREEN_TOOL, "import-ans", "IN", out}, "\xff", LARGE_INPUT},
        {"a 100 MB ANS of erases", {SCREEN_TOOL, "import-ans", "IN", out}, "\x1b[2J", LARGE_INPUT},
        {"a 100 MB BIN", {SCREEN_TOOL, "import-bin", "IN", out, "--width", "80"}, "\xff", LARGE_INPUT},
        {"render of a 100 MB ANS", {SCREEN_TOOL, "render", "IN", out}, "\x1b[2J", LARGE_INPUT},
    };
    for (const Case &c : cases) {
        make_file(input, c.pattern, c.size);
        std::vector<std::string> args = c.args;
        for (std::string &arg : args)
            if (arg == "IN") arg = input;
        const Outcome outcome = run(args);
        std::remove(input.c_str());
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_LT(outcome.peak_kb, MAX_PEAK_KB) << c.what;
        EXPECT_LT(outcome.cpu_seconds, MAX_CPU_SECONDS) << c.what;
        EXPECT_LE(outcome.error_lines, MAX_ERROR_LINES) << c.what;
        EXPECT_NE(access(out.c_str(), F_OK), 0) << c.what << ": an output was written";
    }
}

// A picture far larger than memory should hold is written a band at a time.
TEST(LargeInput, RenderOfATallFileHoldsOneBandAtATime) {
    constexpr int ROWS = 16384;  // 262,144 lines: 566 MB of pixels at once
    const ScratchFolder scratch;
    const std::string input = scratch.path("tall.bin"), out = scratch.path("tall.png");
    make_file(input, std::string("\xdb\x1e\xb0\x4f"), size_t(ROWS) * 160);
    const Outcome outcome = run({SCREEN_TOOL, "render", input, out, "--width", "80"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_LT(outcome.peak_kb, MAX_PEAK_KB);
    std::ifstream png(out, std::ios::binary);
    char header[24] = {};
    png.read(header, sizeof header);
    const auto be32 = [&](int at) {
        return uint32_t(uint8_t(header[at])) << 24 | uint32_t(uint8_t(header[at + 1])) << 16 |
               uint32_t(uint8_t(header[at + 2])) << 8 | uint8_t(header[at + 3]);
    };
    EXPECT_EQ(be32(16), 720u);  // the IHDR's width and height
    EXPECT_EQ(be32(20), uint32_t(ROWS) * 16);
}

// A pipe is read no further than the limit, so a never-ending input ends too
// (`yes` is told of the closed pipe on its own standard error, kept apart).
TEST(LargeInput, FromAPipeIsReadNoFurtherThanTheLimit) {
    const std::string pipeline = std::string("yes x 2>/dev/null | ") + CONTENT_COMPILER + " /dev/stdin";
    const Outcome outcome = run({"/bin/sh", "-c", pipeline});
    EXPECT_NE(outcome.status, 0);
    EXPECT_LT(outcome.peak_kb, MAX_PEAK_KB);
    EXPECT_LT(outcome.cpu_seconds, MAX_CPU_SECONDS);
    EXPECT_EQ(outcome.error_lines, 1u);
}

}  // namespace
