// Long random key scripts on the whole program: presses, releases, typematic
// repeats, grey-key prefixes, Pause and keys held together. After every frame
// the screen must be a state the viewer can be in, and Esc always ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

constexpr uint32_t FIRST_SEED = 1997;
constexpr int SEEDS = 24;
constexpr int ACTIONS = 600;
constexpr uint64_t JUMP_SETTLES = 300;  // the longest jump, End on the tutorial, is 250 frames

struct Key {
    uint8_t code;
    bool grey_twin;  // also sent as a grey key
};

const Key KEYS[] = {{UP, true},   {DOWN, true}, {LEFT, true}, {RIGHT, true}, {HOME, true},
                    {END, true},  {PGUP, true}, {PGDN, true}, {TAB, false},  {ENTER, true},
                    {UP, true},   {DOWN, true}, {PGUP, true}, {PGDN, true},  {LEFT_SHIFT, false},
                    {CTRL, false}, {ALT, false}, {NUM_LOCK, false}, {KEY_A, false}};
constexpr int KEY_KINDS = sizeof KEYS / sizeof KEYS[0];

struct Held {
    uint8_t code;
    bool grey;
};

class ScriptWriter {
public:
    ScriptWriter(uint32_t seed, uint64_t frame) : rng_(seed), frame_(frame) {}

    uint64_t write(Keys &keys)
    {
        for (int i = 0; i < ACTIONS; i++) {
            frame_ += gap();
            act(keys);
        }
        for (const Held &h : held_) keys.bytes(frame_ + 1, make(h, true));
        return frame_ + 1;
    }

    uint64_t first_esc() const { return first_esc_; }

private:
    uint32_t below(uint32_t n) { return rng_() % n; }

    uint64_t gap()
    {
        uint32_t kind = below(100);
        if (kind < 60) return below(4);
        if (kind < 95) return 4 + below(12);
        return 16 + below(100);
    }

    static std::vector<uint8_t> make(const Held &h, bool release)
    {
        uint8_t code = release ? uint8_t(h.code | BREAK) : h.code;
        if (!h.grey) return {code};
        return {GREY, code};
    }

    // Presses, releases and repeats mostly; now and then Pause, a grey key
    // with its extra shift codes, or an Esc, which may end the run early.
    void act(Keys &keys)
    {
        uint32_t kind = below(1000);
        if (kind < 400 && held_.size() < 4) {
            const Key &key = KEYS[below(KEY_KINDS)];
            Held h{key.code, key.grey_twin && below(2) == 0};
            keys.bytes(frame_, make(h, false));
            held_.push_back(h);
        } else if (kind < 750 && !held_.empty()) {
            size_t which = below(uint32_t(held_.size()));
            keys.bytes(frame_, make(held_[which], true));
            held_.erase(held_.begin() + which);
        } else if (kind < 950 && !held_.empty()) {
            keys.bytes(frame_, make(held_[below(uint32_t(held_.size()))], false));  // typematic repeat
        } else if (kind < 980) {
            keys.bytes(frame_, PAUSE);
        } else if (kind < 997) {
            keys.bytes(frame_, {GREY, LEFT_SHIFT, GREY, UP});
            keys.bytes(frame_ + 1, {GREY, UP | BREAK, GREY, LEFT_SHIFT | BREAK});
        } else {
            keys.tap(frame_, ESC, 1 + below(4));
            if (first_esc_ == 0) first_esc_ = frame_;
        }
    }

    std::mt19937 rng_;
    uint64_t frame_;
    uint64_t first_esc_ = 0;
    std::vector<Held> held_;
};

// Follows the screen frame by frame; notes the first thing no state of the
// viewer would show.
class Watcher {
public:
    explicit Watcher(const std::vector<uint8_t> &row_25) : row_25_(row_25) {}

    void see(const Shot &shot)
    {
        if (!fault.empty()) return;
        frame_ = shot.number;
        check_registers(shot);
        if (shows_menu(shot)) {
            see_menu(shot);
        } else if (on_menu_ || page_ != NOT_SEEN) {
            see_page(shot);
        }
    }

    std::string fault;

private:
    void fail(const std::string &what)
    {
        if (fault.empty()) fault = "frame " + std::to_string(frame_) + ": " + what;
    }

    void check_registers(const Shot &shot)
    {
        if (shot.row_scan != 0 && shot.row_scan != 8) fail("preset row scan " + std::to_string(shot.row_scan));
        if (shot.panning != 8) fail("panning " + std::to_string(shot.panning));
        if (!shot.display_on) fail("display off");
        if (!std::equal(row_25_.begin(), row_25_.end(), shot.text + 25 * ROW_BYTES)) fail("text-buffer row 25 written");
    }

    void see_menu(const Shot &shot)
    {
        lit_ = lit_item(shot);
        if (lit_ == NOT_SEEN) fail("the menu with no single label in colour 12");
        if (shot.row_scan != 0) fail("the menu scrolled");
        bool pulsing = on_menu_ || page_ != NOT_SEEN;  // not before the menu's first frame
        if (pulsing && (shot.dac60[1] != 0 || shot.dac60[2] != 0)) fail("the pulse colour not red");
        on_menu_ = true;
        page_ = NOT_SEEN;
        offset_ = 0;
        closing_ = false;
    }

    void see_page(const Shot &shot)
    {
        if (page_ == NOT_SEEN) {
            page_ = lit_;
            cleared_ = true;
        }
        on_menu_ = false;
        if (closing_) fail("a page shown after its close gave the pulse colour back");
        if (!shot.dac_is(63, 21, 21)) closing_ = true;
        const Item &item = ITEMS[page_];
        if (item.height <= SCREEN_ROWS) {
            if (!shows_rows(shot, item.image, item.height, 0, STARTUP_ATTR) || shot.row_scan != 0)
                fail(std::string("the still page of ") + item.page + " not shown");
            return;
        }
        see_long_page(shot, item);
    }

    // Its first frame may be the cleared screen; then the window moves at most
    // one step a frame, from the top.
    void see_long_page(const Shot &shot, const Item &item)
    {
        bool blank = true;
        for (int row = 0; row < SCREEN_ROWS; row++) blank = blank && blank_row(shot, row, STARTUP_ATTR);
        if (blank && cleared_) return;
        cleared_ = false;
        int offset = offset_seen(shot, item.image, item.height, offset_);
        if (offset == NOT_SEEN) {
            fail(std::string("no window of ") + item.page + " on screen");
        } else if (std::abs(offset - offset_) > 8) {
            fail(std::string("the window of ") + item.page + " jumped from " + std::to_string(offset_) + " to " +
                 std::to_string(offset));
        }
        offset_ = offset;
    }

    const std::vector<uint8_t> row_25_;
    uint64_t frame_ = 0;
    bool on_menu_ = false, cleared_ = false, closing_ = false;
    int lit_ = NOT_SEEN, page_ = NOT_SEEN, offset_ = 0;
};

emu::StartState patterned_start(void)
{
    emu::StartState start;
    start.screen.assign(26 * ROW_BYTES, 0);
    for (int i = 25 * ROW_BYTES; i < 26 * ROW_BYTES; i++) start.screen[i] = uint8_t(0x30 + i % 40);
    start.cursor_attr = BLINKING_CURSOR_ATTR;
    return start;
}

class RandomKeys : public ::testing::TestWithParam<int> {};

TEST_P(RandomKeys, EveryFrameShowsAStateOfTheViewerAndEscEndsTheRun)
{
    uint32_t seed = FIRST_SEED + uint32_t(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed));
    emu::StartState start = patterned_start();
    Pc pc(start);
    // Half the scripts begin on the tutorial, the longest page, which the
    // random walk on the menu seldom opens.
    uint64_t first = GetParam() % 2 ? FIRST_KEY : open_item(pc.keys, 2, FIRST_KEY) + 5;
    ScriptWriter writer(seed, first);
    uint64_t last = writer.write(pc.keys);
    for (int i = 0; i < 3; i++) pc.keys.tap(last + JUMP_SETTLES + 40 * i, ESC, 5);
    pc.frame_limit = last + JUMP_SETTLES + 200;
    pc.keep_shots = false;
    Watcher watcher(std::vector<uint8_t>(start.screen.begin() + 25 * ROW_BYTES, start.screen.end()));
    uint64_t frames = 0;
    pc.watch = [&](const Shot &shot) {
        watcher.see(shot);
        frames = shot.number + 1;
    };

    ASSERT_EQ(pc.run(), 18);
    EXPECT_EQ(watcher.fault, "");
    const std::vector<uint8_t> &out = pc.machine().stdout_bytes();
    EXPECT_EQ(std::string(out.begin(), out.end()), SIGN_OFF);
    if (writer.first_esc() != 0) {
        EXPECT_GT(frames, writer.first_esc());  // no end before an Esc
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::Range(0, SEEDS));

}  // namespace
}  // namespace systest
