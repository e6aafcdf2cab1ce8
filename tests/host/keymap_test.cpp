// The window's and the terminal's keys as the bytes the PC keyboard sends.
#include <gtest/gtest.h>

#include <vector>

#include "host/run/set1.h"
#include "host/terminal/key_feed.h"
#include "host/terminal/term_input.h"
#include "host/window/sdl_keymap.h"

namespace host {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(Set1Key key, bool release) {
    uint8_t b[MAX_KEY_BYTES];
    return Bytes(b, b + set1_bytes(key, release, b));
}

struct SdlCase {
    SDL_Scancode scancode;
    Bytes press, release;
};

// Every key the program reads, on the main block, the grey block and the keypad,
// and a few it does not.
const SdlCase SDL_CASES[] = {
    {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
    {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
    {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
    {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
    {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
    {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
    {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
    {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
    {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
    {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
    {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
    {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
    {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
    {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
    {SDL_SCANCODE_KP_9, {0x49}, {0xC9}},
    {SDL_SCANCODE_KP_4, {0x4B}, {0xCB}},
    {SDL_SCANCODE_KP_6, {0x4D}, {0xCD}},
    {SDL_SCANCODE_KP_1, {0x4F}, {0xCF}},
    {SDL_SCANCODE_KP_2, {0x50}, {0xD0}},
    {SDL_SCANCODE_KP_3, {0x51}, {0xD1}},
    {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
    {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
    {SDL_SCANCODE_A, {0x1E}, {0x9E}},
    {SDL_SCANCODE_F9, {0x43}, {0xC3}},
    {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
    {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
    {SDL_SCANCODE_F13, {}, {}},
};

TEST(SdlKeymap, KeysSendTheirSet1Bytes) {
    for (const SdlCase &c : SDL_CASES) {
        const Set1Key key = sdl_to_set1(c.scancode);
        EXPECT_EQ(bytes_of(key, false), c.press) << "scancode " << int(c.scancode);
        EXPECT_EQ(bytes_of(key, true), c.release) << "scancode " << int(c.scancode);
    }
}

TEST(SdlKeymap, OutOfRangeScancodesAreNoKey) {
    EXPECT_FALSE(sdl_to_set1(SDL_Scancode(-1)).valid());
    EXPECT_FALSE(sdl_to_set1(SDL_NUM_SCANCODES).valid());
}

struct TermCase {
    const char *name;
    const char *input;
    bool kitty;
    std::vector<TermEvent> events;
};

constexpr Set1Key grey(uint8_t c) { return {GREY_PREFIX, c}; }
constexpr Set1Key plain(uint8_t c) { return {0, c}; }
constexpr auto TAP = TermEvent::TAP, PRESS = TermEvent::PRESS, REPEAT = TermEvent::REPEAT,
               RELEASE = TermEvent::RELEASE;

const TermCase TERM_CASES[] = {
    {"CR is Enter", "\r", false, {{TAP, plain(0x1C)}}},
    {"LF is Enter", "\n", false, {{TAP, plain(0x1C)}}},
    {"Tab", "\t", false, {{TAP, plain(0x0F)}}},
    {"Shift-Tab is Tab", "\x1b[Z", false, {{TAP, plain(0x0F), MOD_SHIFT}}},
    {"letters either case", "qQ", false, {{TAP, plain(0x10)}, {TAP, plain(0x10)}}},
    {"Ctrl-C is the C key", "\x03", false, {{TAP, plain(0x2E)}}},
    {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", false,
     {{TAP, grey(0x48)}, {TAP, grey(0x50)}, {TAP, grey(0x4D)}, {TAP, grey(0x4B)}}},
    {"arrows SS3", "\x1bOA\x1bOB", false, {{TAP, grey(0x48)}, {TAP, grey(0x50)}}},
    {"Home End letters", "\x1b[H\x1b[F\x1bOH\x1bOF", false,
     {{TAP, grey(0x47)}, {TAP, grey(0x4F)}, {TAP, grey(0x47)}, {TAP, grey(0x4F)}}},
    {"Home End tilde", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", false,
     {{TAP, grey(0x47)}, {TAP, grey(0x4F)}, {TAP, grey(0x47)}, {TAP, grey(0x4F)}}},
    {"PgUp PgDn", "\x1b[5~\x1b[6~", false, {{TAP, grey(0x49)}, {TAP, grey(0x51)}}},
    {"modified arrow", "\x1b[1;5A", false, {{TAP, grey(0x48), MOD_CTRL}}},
    {"Ctrl-F9", "\x1b[20;5~", false, {{TAP, plain(0x43), MOD_CTRL}}},
    {"Alt and a key", "\x1bx", false, {{TAP, plain(0x2D), MOD_ALT}}},
    {"Esc Esc", "\x1b\x1b[A", false, {{TAP, plain(0x01)}, {TAP, grey(0x48)}}},
    {"unknown sequence dropped", "\x1b[99~\x1b[200~", false, {}},
    {"kitty press omits its type", "\x1b[B", true, {{PRESS, grey(0x50)}}},
    {"kitty press repeat release", "\x1b[1;1:1B\x1b[1;1:2B\x1b[1;1:3B", true,
     {{PRESS, grey(0x50)}, {REPEAT, grey(0x50)}, {RELEASE, grey(0x50)}}},
    {"kitty Esc Enter Tab", "\x1b[27u\x1b[13;1:3u\x1b[9u", true,
     {{PRESS, plain(0x01)}, {RELEASE, plain(0x1C)}, {PRESS, plain(0x0F)}}},
    {"kitty keypad keys have their own codes", "\x1b[57420u\x1b[57419;1:3u\x1b[57414u", true,
     {{PRESS, plain(0x50)}, {RELEASE, plain(0x48)}, {PRESS, grey(0x1C)}}},
    {"kitty keypad digits", "\x1b[57407u\x1b[57401u", true,
     {{PRESS, plain(0x48)}, {PRESS, plain(0x50)}}},
    {"kitty modifier keys", "\x1b[57442;5u\x1b[57448;1:3u\x1b[57441;2u", true,
     {{PRESS, plain(0x1D), MOD_CTRL}, {RELEASE, grey(0x1D)}, {PRESS, plain(0x2A), MOD_SHIFT}}},
    {"kitty letter with alternates", "\x1b[97:65;2u", true, {{PRESS, plain(0x1E), MOD_SHIFT}}},
    {"kitty PgDn release", "\x1b[6;1:3~", true, {{RELEASE, grey(0x51)}}},
    {"kitty Ctrl-F9", "\x1b[20;5~", true, {{PRESS, plain(0x43), MOD_CTRL}}},
    {"replies", "\x1b[?1u\x1b[?62;22c", false,
     {{TermEvent::KITTY_FLAGS, {}}, {TermEvent::DEVICE_ATTRIBUTES, {}}}},
    {"other private replies dropped", "\x1b[>1;4000;29c", false, {}},
};

std::string describe(const std::vector<TermEvent> &events) {
    std::string s;
    for (const TermEvent &e : events)
        s += "{" + std::to_string(e.kind) + " " + std::to_string(e.key.prefix) + ":" +
             std::to_string(e.key.code) + " m" + std::to_string(e.mods) + "} ";
    return s;
}

TEST(TermInput, SequencesDecodeToKeys) {
    for (const TermCase &c : TERM_CASES) {
        TermInput input;
        input.set_kitty(c.kitty);
        std::vector<TermEvent> out;
        const std::string s = c.input;
        input.feed(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out);
        EXPECT_EQ(describe(out), describe(c.events)) << c.name;
        EXPECT_FALSE(input.pending()) << c.name;
    }
}

TEST(TermInput, SequenceSplitAcrossReadsIsHeldBack) {
    TermInput input;
    std::vector<TermEvent> out;
    const uint8_t first[] = {0x1B, '[', '6'}, rest[] = {'~'};
    input.feed(first, sizeof first, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(input.pending());
    input.feed(rest, sizeof rest, out);
    EXPECT_EQ(describe(out), describe({{TAP, grey(0x51)}}));
}

TEST(TermInput, LoneEscIsTheEscKeyOnceTheWaitIsOver) {
    TermInput input;
    std::vector<TermEvent> out;
    const uint8_t esc[] = {0x1B};
    input.feed(esc, 1, out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(input.pending());
    input.flush(out);
    EXPECT_EQ(describe(out), describe({{TAP, plain(0x01)}}));
    EXPECT_FALSE(input.pending());
}

TEST(TermInput, UnfinishedSequenceIsDroppedOnFlush) {
    TermInput input;
    std::vector<TermEvent> out;
    const uint8_t part[] = {0x1B, '[', '2'};
    input.feed(part, sizeof part, out);
    input.flush(out);
    EXPECT_TRUE(out.empty());
}

TEST(TermInput, OverlongSequenceIsNoise) {
    TermInput input;
    std::vector<TermEvent> out;
    std::string s = "\x1b[" + std::string(100, '1') + "~\r";
    input.feed(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().key, plain(0x1C));
}

TEST(KeyFeed, LegacyKeyIsReleasedOneFrameLater) {
    KeyFeed feed;
    Bytes bytes;
    ASSERT_TRUE(feed.event({TAP, grey(0x50)}, 1000, bytes));
    EXPECT_EQ(bytes, (Bytes{0xE0, 0x50}));
    EXPECT_EQ(feed.next_release(), 1000 + KeyFeed::TAP_HOLD);
    bytes.clear();
    feed.release_due(1000 + KeyFeed::TAP_HOLD - 1, bytes);
    EXPECT_TRUE(bytes.empty());
    feed.release_due(1000 + KeyFeed::TAP_HOLD, bytes);
    EXPECT_EQ(bytes, (Bytes{0xE0, 0xD0}));
    EXPECT_EQ(feed.next_release(), KeyFeed::NO_RELEASE);
}

TEST(KeyFeed, AutorepeatWhileHeldRepeatsTheMakeAndPutsOffTheRelease) {
    KeyFeed feed;
    Bytes bytes;
    feed.event({TAP, plain(0x0F)}, 0, bytes);
    feed.event({TAP, plain(0x0F)}, 500, bytes);
    EXPECT_EQ(bytes, (Bytes{0x0F, 0x0F}));
    EXPECT_EQ(feed.next_release(), 500 + KeyFeed::TAP_HOLD);
    bytes.clear();
    feed.release_due(500 + KeyFeed::TAP_HOLD, bytes);
    EXPECT_EQ(bytes, (Bytes{0x8F}));  // one release for both
}

TEST(KeyFeed, KittyEventsPassStraightThrough) {
    KeyFeed feed;
    Bytes bytes;
    feed.event({PRESS, grey(0x50)}, 0, bytes);
    feed.event({REPEAT, grey(0x50)}, 10, bytes);
    feed.event({RELEASE, grey(0x50)}, 20, bytes);
    EXPECT_EQ(bytes, (Bytes{0xE0, 0x50, 0xE0, 0x50, 0xE0, 0xD0}));
    EXPECT_EQ(feed.next_release(), KeyFeed::NO_RELEASE);
}

TEST(KeyFeed, CtrlF9SwitchesOffAndIsNotPassedOn) {
    for (auto kind : {TAP, PRESS}) {
        KeyFeed feed;
        Bytes bytes;
        EXPECT_FALSE(feed.event({kind, plain(0x43), MOD_CTRL}, 0, bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(feed.event({kind, plain(0x43)}, 0, bytes));  // F9 alone is a key
        EXPECT_EQ(bytes, (Bytes{0x43}));
    }
}

}  // namespace
}  // namespace host
