// The real clock's sleeps and the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "host/run/options.h"
#include "host/run/real_clock.h"

namespace host {
namespace {

// Checks that the real clock, counted in dots of the emulated dot clock, keeps pace with the
// host's steady clock, and that the command line parses into the expected options. The clock tests
// pass wait() an absolute deadline in dots and a descriptor, or -1 for none. They then compare the
// time it reports with now(), lag() and stalls(). Exact deadlines are demanded only while stalls()
// is zero, since a busy host can oversleep. The option tests hand argument arrays to parse_options
// and compare the returned fields.
constexpr uint64_t MS = emu::DOT_CLOCK_HZ / 1000;

TEST(RealClock, SleepReachesExactlyItsDeadlineAndTimeGoesOnFromThere) {
    RealClock clock;
    uint64_t last = clock.now();
    for (int i = 0; i < 20; ++i) {
        const uint64_t until = clock.now() + 2 * MS;
        const RealClock::Wake wake = clock.wait(-1, until);
        EXPECT_FALSE(wake.readable);
        if (clock.stalls() == 0) {
            EXPECT_EQ(wake.reached, until);  // never past a short interval
        }
        // Holds after a stall too: time may jump forward but may not run backwards.
        EXPECT_GE(wake.reached, last);
        last = clock.now();
        EXPECT_GE(last, until);
        EXPECT_LE(clock.lag(), RealClock::MAX_LAG);
    }
}

TEST(RealClock, StaysCloseToTheWallClock) {
    RealClock clock;
    const auto start = std::chrono::steady_clock::now();
    uint64_t t = 0;
    // Each deadline builds on the time the last wait reached, so a small error per frame would add
    // up over the 100 frames and show as drift.
    for (int i = 0; i < 100; ++i) t = clock.wait(-1, t + emu::DOTS_PER_FRAME).reached;
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double clock_s = double(clock.now()) / emu::DOT_CLOCK_HZ;
    const double max_lag_s = double(RealClock::MAX_LAG) / emu::DOT_CLOCK_HZ;
    EXPECT_NEAR(clock_s, wall_s, max_lag_s + 0.001);  // behind by the lag at most: no drift
}

TEST(RealClock, AWaitShorterThanTheLeadIsAnsweredAtOnceAndCaughtUpByTheNextSleep) {
    RealClock clock;
    const uint64_t start = clock.now();
    // now() may have moved on by the time wait() runs, so the distance left is at most MAX_LEAD.
    const uint64_t until = start + RealClock::MAX_LEAD;
    const auto before = std::chrono::steady_clock::now();
    const RealClock::Wake wake = clock.wait(-1, until);
    // A bound this tight leaves no room for sleeping out the interval; the clock has to run ahead
    // of the wall instead.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::microseconds(30));
    EXPECT_FALSE(wake.readable);
    EXPECT_EQ(wake.reached, until);
    EXPECT_GE(clock.now(), until);  // it does not go back while the wall clock catches up
    const uint64_t later = until + 2 * MS;
    const RealClock::Wake caught_up = clock.wait(-1, later);
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    if (clock.stalls() == 0) {
        EXPECT_EQ(caught_up.reached, later);
    }
    EXPECT_NEAR(double(clock.now() - start) / emu::DOT_CLOCK_HZ, wall_s, 0.001);  // the lead is gone
}

TEST(RealClock, InputEndsTheSleepEarly) {
    RealClock clock;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(write(fds[1], "k", 1), 1);
    });
    const uint64_t until = clock.now() + 2000 * MS;
    const RealClock::Wake wake = clock.wait(fds[0], until);
    // Joined before the descriptors are closed, so the writer cannot write to a closed one.
    writer.join();
    EXPECT_TRUE(wake.readable);
    // In whole dots this means at most now(): a wait cut short must not report time that has not
    // come yet.
    EXPECT_LT(wake.reached, clock.now() + 1);
    // An absolute time, which works as a bound because the clock counts from about zero at its
    // construction.
    EXPECT_LT(wake.reached, 500 * MS);
    close(fds[0]);
    close(fds[1]);
}

TEST(RealClock, AStallLongerThanTheLagLimitMovesTimeOn) {
    RealClock clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const RealClock::Wake wake = clock.wait(-1, 1);  // long overdue
    // Only MAX_LAG of the roughly 50 ms overdue stays owed; the rest is skipped and counted as one
    // stall.
    EXPECT_EQ(clock.lag(), RealClock::MAX_LAG);
    EXPECT_EQ(clock.stalls(), 1u);
    // The deadline was dot 1, so after a stall reached can lie far beyond what was asked. About 50
    // ms less the lag is expected, and 40 leaves slack.
    EXPECT_GT(wake.reached, 40 * MS - RealClock::MAX_LAG);
}

// One command line without the program name, and the fields it should give. Where bad is set, only
// the presence of an error is checked and the other values are ignored. A scale of 0 means none
// was given.
struct OptionCase {
    std::vector<const char *> args;
    Options::Front front;
    bool square, fullscreen, help;
    int scale;
    bool bad;
};

// Plain arguments are art files and folders; after "--", every argument is.
TEST(Options, PathsAmongTheOptions) {
    // The bare "window" is a path, not the option. The "--window" after "--" is a path too, so it
    // does not clash with "--terminal".
    const char *argv[] = {"dusk", "window", "--terminal", "a.ans", "--", "--window", "-"};
    const Options o = parse_options(int(std::size(argv)), argv);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.front, Options::TERMINAL);
    EXPECT_EQ(o.art_paths, (std::vector<std::string>{"window", "a.ans", "--window", "-"}));
}

TEST(Options, CommandLines) {
    const OptionCase cases[] = {
        {{}, Options::AUTO, false, false, false, 0, false},
        {{"--window"}, Options::WINDOW, false, false, false, 0, false},
        {{"--terminal"}, Options::TERMINAL, false, false, false, 0, false},
        {{"--window", "--square-pixels", "--scale", "2", "--fullscreen"},
         Options::WINDOW, true, true, false, 2, false},
        {{"--help"}, Options::AUTO, false, false, true, 0, false},
        {{"-h"}, Options::AUTO, false, false, true, 0, false},
        {{"--scale"}, Options::AUTO, false, false, false, 0, true},
        {{"--scale", "0"}, Options::AUTO, false, false, false, 0, true},
        {{"--scale", "9"}, Options::AUTO, false, false, false, 0, true},
        {{"--scale", "2x"}, Options::AUTO, false, false, false, 0, true},
        {{"--colour"}, Options::AUTO, false, false, false, 0, true},
        {{"--window", "--terminal"}, Options::AUTO, false, false, false, 0, true},
        {{"--terminal", "--window"}, Options::AUTO, false, false, false, 0, true},
        {{"--window", "--window"}, Options::WINDOW, false, false, false, 0, false},
    };
    for (const OptionCase &c : cases) {
        // The array has no null pointer at its end, so the parser has to go by the count.
        std::vector<const char *> argv = {"dusk"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Options o = parse_options(int(argv.size()), argv.data());
        std::string line = c.args.empty() ? "(none)" : "";
        for (const char *arg : c.args) line += std::string(arg) + " ";
        EXPECT_EQ(!o.error.empty(), c.bad) << line << ": " << o.error;
        if (c.bad) continue;
        EXPECT_EQ(o.front, c.front) << line;
        EXPECT_EQ(o.square_pixels, c.square) << line;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << line;
        EXPECT_EQ(o.help, c.help) << line;
        EXPECT_EQ(o.scale, c.scale) << line;
        EXPECT_FALSE(o.version) << line;
    }
    const char *version[] = {"dusk", "--version"};
    EXPECT_TRUE(parse_options(2, version).version);
    const char *verbose[] = {"dusk", "--window", "--verbose"};
    EXPECT_TRUE(parse_options(3, verbose).verbose);
    // The same array with a count of 2 hides "--verbose", which shows that arguments past the
    // count are not read.
    EXPECT_FALSE(parse_options(2, verbose).verbose);
}

}  // namespace
}  // namespace host
