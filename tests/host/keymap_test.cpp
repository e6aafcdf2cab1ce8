// The window's, the terminal's and the web page's keys as the bytes the PC
// keyboard sends, and the keys a front end holds.
#include <gtest/gtest.h>

#include <vector>

#include "host/keys/held_keys.h"
#include "host/terminal/key_feed.h"
#include "host/terminal/term_input.h"
#include "pc/emu/clock.h"
#include "host/web/code_keymap.h"
#include "host/window/sdl_keymap.h"

namespace host {
namespace {

using Bytes = std::vector<uint8_t>;

// Tests how keys from a window, a web page and a terminal become the bytes of a PC keyboard. SDL
// scancodes and browser codes are looked up directly, while terminal input is first decoded to
// events, which KeyFeed then turns into bytes and timed releases. The routes meet in key_info,
// whose codes bytes_of copies out, giving an empty list for no key so that unmapped keys compare
// like the rest. HeldKeys, TermInput and KeyFeed keep state between calls, and KeyFeed sets the
// release of a tap only once delivered has been called. Times are dot counts chosen by the tests,
// so nothing here sleeps.
Bytes bytes_of(const key_info *key, bool release) {
    if (!key) return {};
    return release ? Bytes(key->break_codes, key->break_codes + key->break_length)
                   : Bytes(key->make, key->make + key->make_length);
}

// A release is the press with bit 7 set in the code after any 0xE0 prefix: 0x48 becomes 0xC8, and
// 0xE0 0x48 becomes 0xE0 0xC8. Pause sends its make and break codes together on the press, so its
// release is empty. Both lists are empty for a key the PC keyboard lacks.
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
        const key_info *key = sdl_to_key(c.scancode);
        EXPECT_EQ(bytes_of(key, false), c.press) << "scancode " << int(c.scancode);
        EXPECT_EQ(bytes_of(key, true), c.release) << "scancode " << int(c.scancode);
    }
}

TEST(SdlKeymap, OutOfRangeScancodesAreNoKey) {
    // These are the nearest values outside SDL's range, one below the first scancode and one past
    // the last, so the lookup has to check both ends.
    EXPECT_EQ(sdl_to_key(SDL_Scancode(-1)), nullptr);
    EXPECT_EQ(sdl_to_key(SDL_NUM_SCANCODES), nullptr);
}

// The code names a key's place and not the character it types, so it can be matched to a scan code
// whatever the layout. The same place gives the same bytes as in the SDL table: Numpad8 and
// SDL_SCANCODE_KP_8 both press as 0x48.
struct CodeCase {
    const char *code;  // KeyboardEvent.code
    Bytes press, release;
};

// The keys the program reads by their place on the page's keyboard, and a few
// it does not.
const CodeCase CODE_CASES[] = {
    {"Escape", {0x01}, {0x81}},
    {"Tab", {0x0F}, {0x8F}},
    {"Enter", {0x1C}, {0x9C}},
    {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
    {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},
    {"ArrowDown", {0xE0, 0x50}, {0xE0, 0xD0}},
    {"ArrowLeft", {0xE0, 0x4B}, {0xE0, 0xCB}},
    {"ArrowRight", {0xE0, 0x4D}, {0xE0, 0xCD}},
    {"Home", {0xE0, 0x47}, {0xE0, 0xC7}},
    {"End", {0xE0, 0x4F}, {0xE0, 0xCF}},
    {"PageUp", {0xE0, 0x49}, {0xE0, 0xC9}},
    {"PageDown", {0xE0, 0x51}, {0xE0, 0xD1}},
    {"Numpad8", {0x48}, {0xC8}},
    {"Numpad3", {0x51}, {0xD1}},
    {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
    {"IntlBackslash", {0x56}, {0xD6}},
    {"KeyA", {0x1E}, {0x9E}},
    {"F9", {0x43}, {0xC3}},
    {"Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
    {"F13", {}, {}},
    {"MetaLeft", {}, {}},
    {"", {}, {}},
};

TEST(CodeKeymap, KeysSendTheirSet1Bytes) {
    for (const CodeCase &c : CODE_CASES) {
        const key_info *key = code_to_key(c.code);
        EXPECT_EQ(bytes_of(key, false), c.press) << c.code;
        EXPECT_EQ(bytes_of(key, true), c.release) << c.code;
    }
}

constexpr double APART_MS = 100;  // from press to release: a hold, not a tap

TEST(HeldKeys, AReleaseGoesOnlyWhereItsPressWentAndRepeatsAreMakeCodes) {
    const key_info *down = find_key("grey-down"), *enter = find_key("enter");
    HeldKeys held;
    Bytes bytes;
    held.release(down, 0, bytes);
    EXPECT_EQ(bytes, Bytes{}) << "a release whose press went elsewhere";
    held.press(down, 0, bytes);
    held.press(down, 10, bytes);
    EXPECT_EQ(bytes, (Bytes{0xE0, 0x50, 0xE0, 0x50})) << "a press and a repeat";
    held.press(enter, 20, bytes);
    bytes.clear();
    held.release(down, APART_MS, bytes);
    held.release(down, APART_MS, bytes);
    EXPECT_EQ(bytes, (Bytes{0xE0, 0xD0})) << "held once however often repeated";
    bytes.clear();
    held.release_all(bytes);
    EXPECT_EQ(bytes, Bytes{0x9C});
    bytes.clear();
    held.release_all(bytes);
    EXPECT_EQ(bytes, Bytes{});
}

// The kitty flag selects how the input is read, since the same arrow sequence is a TAP without the
// protocol and a PRESS with it. Fields left out of an expected event keep their defaults, such as
// no modifiers.
struct TermCase {
    const char *name;
    const char *input;
    bool kitty;
    std::vector<TermEvent> events;
};

// TERM_CASES calls this while static objects are being initialised, so find_key has to work before
// main starts.
const key_info *k(const char *name) { return find_key(name); }
// A TAP comes from a terminal that reports no releases, so KeyFeed has to supply one. The other
// three come from the kitty protocol, which reports them separately.
constexpr auto TAP = TermEvent::TAP, PRESS = TermEvent::PRESS, REPEAT = TermEvent::REPEAT,
               RELEASE = TermEvent::RELEASE;

// The number after the semicolon is one more than the modifier bits: 5 is 1 + 4 for Ctrl, and 2 is
// 1 + 1 for Shift. After a colon, 1 is a press, 2 a repeat and 3 a release, and a missing type
// counts as a press. An Esc before another Esc is the key itself, while an Esc before a plain
// character means Alt.
const TermCase TERM_CASES[] = {
    {"CR is Enter", "\r", false, {{TAP, k("enter")}}},
    {"LF is Enter", "\n", false, {{TAP, k("enter")}}},
    {"Tab", "\t", false, {{TAP, k("tab")}}},
    {"Shift-Tab is Tab", "\x1b[Z", false, {{TAP, k("tab"), MOD_SHIFT}}},
    {"letters either case", "qQ", false, {{TAP, k("q")}, {TAP, k("q")}}},
    {"Ctrl-C is the C key", "\x03", false, {{TAP, k("c")}}},
    {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", false,
     {{TAP, k("grey-up")}, {TAP, k("grey-down")}, {TAP, k("grey-right")}, {TAP, k("grey-left")}}},
    {"arrows SS3", "\x1bOA\x1bOB", false, {{TAP, k("grey-up")}, {TAP, k("grey-down")}}},
    {"Home End letters", "\x1b[H\x1b[F\x1bOH\x1bOF", false,
     {{TAP, k("grey-home")}, {TAP, k("grey-end")}, {TAP, k("grey-home")}, {TAP, k("grey-end")}}},
    {"Home End tilde", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", false,
     {{TAP, k("grey-home")}, {TAP, k("grey-end")}, {TAP, k("grey-home")}, {TAP, k("grey-end")}}},
    {"PgUp PgDn", "\x1b[5~\x1b[6~", false, {{TAP, k("grey-pgup")}, {TAP, k("grey-pgdn")}}},
    {"modified arrow", "\x1b[1;5A", false, {{TAP, k("grey-up"), MOD_CTRL}}},
    {"Ctrl-F9", "\x1b[20;5~", false, {{TAP, k("f9"), MOD_CTRL}}},
    {"Alt and a key", "\x1bx", false, {{TAP, k("x"), MOD_ALT}}},
    {"Esc Esc", "\x1b\x1b[A", false, {{TAP, k("esc")}, {TAP, k("grey-up")}}},
    {"unknown sequence dropped", "\x1b[99~\x1b[200~", false, {}},
    {"kitty press omits its type", "\x1b[B", true, {{PRESS, k("grey-down")}}},
    {"kitty press repeat release", "\x1b[1;1:1B\x1b[1;1:2B\x1b[1;1:3B", true,
     {{PRESS, k("grey-down")}, {REPEAT, k("grey-down")}, {RELEASE, k("grey-down")}}},
    {"kitty Esc Enter Tab", "\x1b[27u\x1b[13;1:3u\x1b[9u", true,
     {{PRESS, k("esc")}, {RELEASE, k("enter")}, {PRESS, k("tab")}}},
    {"kitty keypad keys have their own codes", "\x1b[57420u\x1b[57419;1:3u\x1b[57414u", true,
     {{PRESS, k("kp2")}, {RELEASE, k("kp8")}, {PRESS, k("kpenter")}}},
    {"kitty keypad digits", "\x1b[57407u\x1b[57401u", true,
     {{PRESS, k("kp8")}, {PRESS, k("kp2")}}},
    {"kitty modifier keys", "\x1b[57442;5u\x1b[57448;1:3u\x1b[57441;2u", true,
     {{PRESS, k("lctrl"), MOD_CTRL}, {RELEASE, k("rctrl")}, {PRESS, k("lshift"), MOD_SHIFT}}},
    {"kitty letter with alternates", "\x1b[97:65;2u", true, {{PRESS, k("a"), MOD_SHIFT}}},
    {"kitty PgDn release", "\x1b[6;1:3~", true, {{RELEASE, k("grey-pgdn")}}},
    {"kitty Ctrl-F9", "\x1b[20;5~", true, {{PRESS, k("f9"), MOD_CTRL}}},
    {"replies", "\x1b[?1u\x1b[?62;22c", false,
     {{TermEvent::KITTY_FLAGS}, {TermEvent::DEVICE_ATTRIBUTES}}},
    {"other private replies dropped", "\x1b[>1;4000;29c", false, {}},
};

// Turning events into text compares number, order, kind, key and modifiers in one go, and a
// failure prints both lists readably. A reply carries no key and shows as a dash.
std::string describe(const std::vector<TermEvent> &events) {
    std::string s;
    for (const TermEvent &e : events)
        s += "{" + std::to_string(e.kind) + " " + (e.key ? e.key->name : "-") + " m" +
             std::to_string(e.mods) + "} ";
    return s;
}

TEST(TermInput, SequencesDecodeToKeys) {
    for (const TermCase &c : TERM_CASES) {
        TermInput input;
        // The mode has to be set before the bytes are fed, because it decides the kind of the
        // events they produce.
        input.set_kitty(c.kitty);
        std::vector<TermEvent> out;
        const std::string s = c.input;
        input.feed(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out);
        EXPECT_EQ(describe(out), describe(c.events)) << c.name;
        // The inputs are complete sequences, so a decoder still waiting here would hold back or
        // swallow the next key typed.
        EXPECT_FALSE(input.pending()) << c.name;
    }
}

// A read from a terminal can end anywhere, so the three bytes must be kept and joined with the
// tilde of the next read. Taken separately they would look like Esc or Alt and stray characters.
TEST(TermInput, SequenceSplitAcrossReadsIsHeldBack) {
    TermInput input;
    std::vector<TermEvent> out;
    const uint8_t first[] = {0x1B, '[', '6'}, rest[] = {'~'};
    input.feed(first, sizeof first, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(input.pending());
    input.feed(rest, sizeof rest, out);
    EXPECT_EQ(describe(out), describe({{TAP, k("grey-pgdn")}}));
}

// A single Esc byte may be the key or the start of a sequence, and the decoder cannot tell which.
// It reports pending, and the caller decides how long to wait before flush settles it as the key.
TEST(TermInput, LoneEscIsTheEscKeyOnceTheWaitIsOver) {
    TermInput input;
    std::vector<TermEvent> out;
    const uint8_t esc[] = {0x1B};
    input.feed(esc, 1, out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(input.pending());
    input.flush(out);
    EXPECT_EQ(describe(out), describe({{TAP, k("esc")}}));
    EXPECT_FALSE(input.pending());
}

// Unlike a lone Esc, a sequence that has begun yields nothing on flush: neither an Esc nor the
// digit as a key.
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
    // The last event is read next, which is undefined on an empty vector, so the test has to stop
    // here if there is none. Only that event matters: the Enter after the noise must still get
    // through.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().key, k("enter"));
}

constexpr uint64_t FRAME = emu::DOTS_PER_FRAME;
constexpr uint64_t MS = emu::DOT_CLOCK_HZ / 1000;
// The program looks at its keys when the retrace starts: 412 lines of 900 dots, or 370,800 dots
// into a frame of 404,100.
constexpr uint64_t RETRACE_IN_FRAME = emu::RETRACE_START_LINE * emu::DOTS_PER_LINE;

// The program's looks at its keys (each retrace start) in [from, to).
int looks_between(uint64_t from, uint64_t to) {
    int looks = 0;
    // Starts at the first retrace of frame 0 and steps a frame at a time, adding one only from the
    // lower bound on. The upper bound is left out, so a look exactly at the release is not counted
    // as seeing the key.
    for (uint64_t r = RETRACE_IN_FRAME; r < to; r += FRAME) looks += r >= from;
    return looks;
}

// A release less than a frame after its press is held, however late it
// comes, through two looks from the press's delivery, wherever in a frame
// that falls; from a frame on it goes on as it came.
TEST(HeldKeys, AReleaseLessThanAFrameAfterItsPressIsHeldThroughTwoLooks) {
    constexpr int PHASES = 16;
    const key_info *down = find_key("grey-down");
    for (double gap_ms : {0.0, 6.0, 14.0, 14.3, 30.0}) {
        for (int phase = 0; phase < PHASES; ++phase) {
            HeldKeys held;
            Bytes bytes;
            const uint64_t delivered = 10 * FRAME + phase * FRAME / PHASES;
            held.press(down, 1000, bytes);
            held.delivered(delivered);
            bytes.clear();
            held.release(down, 1000 + gap_ms, bytes);
            if (gap_ms >= HeldKeys::TAP_MS) {
                EXPECT_EQ(bytes, (Bytes{0xE0, 0xD0})) << gap_ms << " ms";
                EXPECT_EQ(held.next_release(), HeldKeys::NO_RELEASE);
                continue;
            }
            EXPECT_EQ(bytes, Bytes{}) << gap_ms << " ms";
            const uint64_t release = held.next_release();
            EXPECT_EQ(looks_between(delivered, release), 2) << gap_ms << " ms, phase " << phase;
            EXPECT_EQ(looks_between(release - FRAME / 4, release + FRAME / 4), 0) << "phase " << phase;
            held.release_due(release - 1, bytes);
            EXPECT_EQ(bytes, Bytes{});
            held.release_due(release, bytes);
            EXPECT_EQ(bytes, (Bytes{0xE0, 0xD0}));
            EXPECT_EQ(held.next_release(), HeldKeys::NO_RELEASE);
        }
    }
}

// A tap typed behind a backlog: its release waits for the press to reach the
// program; pressed again meanwhile, the key stays down; a lost focus lets it go.
TEST(HeldKeys, AHeldTapWaitsForItsPressAndGoesWithTheFocus) {
    const key_info *esc = find_key("esc");
    HeldKeys held;
    Bytes bytes;
    held.press(esc, 0, bytes);
    held.release(esc, 6, bytes);
    EXPECT_EQ(held.next_release(), HeldKeys::NO_RELEASE);
    held.release_due(100 * FRAME, bytes);
    EXPECT_EQ(bytes, Bytes{0x01}) << "no release before the press is delivered";
    held.press(esc, 20, bytes);
    held.delivered(100 * FRAME);
    held.release_due(110 * FRAME, bytes);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x01})) << "pressed again before its tap was seen";
    held.release(esc, 26, bytes);
    EXPECT_GT(held.next_release(), 101 * FRAME) << "the second tap is a tap again";
    held.release_all(bytes);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x01, 0x81}));
    EXPECT_EQ(held.next_release(), HeldKeys::NO_RELEASE);
}

// A tap delivered at any moment of a frame is seen by exactly two looks, with
// the release a quarter of a frame clear of the looks on either side.
TEST(KeyFeed, ATapIsHeldThroughTwoLooksWhereverItArrives) {
    constexpr int PHASES = 64;
    for (int phase = 0; phase < PHASES; ++phase) {
        KeyFeed feed;
        Bytes bytes;
        // Multiplying before dividing keeps the steps even, about 6,314 dots or 0.22 ms each.
        const uint64_t delivered = 10 * FRAME + phase * FRAME / PHASES;
        // The tap is typed 1 ms before it is delivered, so a release timed from the typing would
        // come too early for some phases.
        ASSERT_EQ(feed.event({TAP, k("grey-down")}, delivered - MS, bytes), KeyFeed::Outcome::NONE);
        EXPECT_EQ(bytes, (Bytes{0xE0, 0x50}));
        feed.delivered(delivered);
        const uint64_t release = feed.next_release();
        EXPECT_EQ(looks_between(delivered, release), 2) << "phase " << phase;
        // In phase 0 the press is delivered at 10 frames and the looks fall at about 10.92 and
        // 11.92. The release must then lie between about 12.17 and 12.67, a quarter frame away
        // from both the second look and the third.
        EXPECT_EQ(looks_between(release - FRAME / 4, release + FRAME / 4), 0) << "phase " << phase;
        bytes.clear();
        // A release is due on its exact dot and not one earlier; once sent, it is no longer owed.
        feed.release_due(release - 1, bytes);
        EXPECT_TRUE(bytes.empty());
        feed.release_due(release, bytes);
        EXPECT_EQ(bytes, (Bytes{0xE0, 0xD0}));
        EXPECT_EQ(feed.next_release(), KeyFeed::NO_RELEASE);
    }
}

// Behind a backlog the press reaches the program long after it was typed: the
// release waits for it.
TEST(KeyFeed, AReleaseIsTimedFromTheDeliveryOfItsPress) {
    KeyFeed feed;
    Bytes bytes;
    feed.event({TAP, k("esc")}, 0, bytes);
    EXPECT_EQ(feed.next_release(), KeyFeed::NO_RELEASE);
    feed.release_due(100 * FRAME, bytes);
    EXPECT_EQ(bytes, (Bytes{0x01})) << "no release before the press is delivered";
    feed.delivered(100 * FRAME);
    // The second look after this delivery comes at about 101.92 frames, so a release before 101
    // frames would be too soon.
    EXPECT_GT(feed.next_release(), 101 * FRAME);
}

// Taps of one key at the terminal's autorepeat: the first two are taps (the
// first repeat comes after the delay, as a second tap would), and from then on
// the key stays held until no repeat has come for the gap and a margin.
TEST(KeyFeed, AnAutorepeatingKeyIsHeldUntilTheRepeatsStop) {
    constexpr uint64_t DELAY = 500 * MS, GAP = 40 * MS;
    constexpr int REPEATS = 30;
    KeyFeed feed;
    Bytes bytes;
    // Taps fall at 0 and 500 ms, then every 40 ms from 540 to 1700 ms.
    std::vector<uint64_t> taps = {0, DELAY};
    for (int i = 1; i <= REPEATS; ++i) taps.push_back(DELAY + i * GAP);
    int releases = 0;
    for (size_t i = 0; i < taps.size(); ++i) {
        bytes.clear();
        // Due releases go out before the new tap is handed in, as they would in real time, and
        // bytes was just emptied, so anything in it now is a release.
        feed.release_due(taps[i], bytes);
        releases += !bytes.empty();
        feed.event({TAP, k("grey-down")}, taps[i], bytes);
        feed.delivered(taps[i] + MS);
        // From the third tap on, the release has to lie beyond the next expected repeat, or the
        // key would flicker up between repeats.
        if (i >= 2) {
            EXPECT_GT(feed.next_release(), taps[i] + GAP) << "released between repeats " << i;
        }
    }
    EXPECT_EQ(releases, 2) << "the two taps before the repeats";
    // The last tap was delivered 1 ms after it was typed, hence the final MS in the limit.
    EXPECT_LE(feed.next_release(), taps.back() + GAP + KeyFeed::REPEAT_MARGIN + MS) << "stops promptly";
}

// The same key again at most 100 ms after the last is a repeat, held for the
// gap and the margin; a dot later it is a tap, released after two looks.
TEST(KeyFeed, TheSameKeyAgainWithin100MsIsARepeat) {
    struct Case {
        uint64_t gap;
        bool repeat;
    };
    const Case cases[] = {{40 * MS, true}, {100 * MS, true}, {100 * MS + 1, false}, {150 * MS, false}};
    for (const Case &c : cases) {
        KeyFeed feed;
        Bytes bytes;
        feed.event({TAP, k("grey-down")}, 0, bytes);
        feed.delivered(0);
        feed.release_due(c.gap, bytes);
        feed.event({TAP, k("grey-down")}, c.gap, bytes);
        feed.delivered(c.gap);
        if (c.repeat) {
            EXPECT_EQ(feed.next_release(), c.gap + c.gap + KeyFeed::REPEAT_MARGIN) << c.gap / MS << " ms";
        } else {
            EXPECT_LT(feed.next_release(), c.gap + 3 * FRAME) << c.gap << " dots";
        }
    }
}

// A second tap of the same key later than any autorepeat is a tap again.
TEST(KeyFeed, TapsSlowerThanAnyAutorepeatAreTaps) {
    KeyFeed feed;
    Bytes bytes;
    for (uint64_t at : {uint64_t(0), 200 * MS, 400 * MS}) {
        feed.event({TAP, k("grey-down")}, at, bytes);
        feed.delivered(at);
        // Three frames are about 43 ms, room for the usual two looks but not for a hold stretched
        // to bridge repeats.
        EXPECT_LT(feed.next_release(), at + 3 * FRAME);
        feed.release_due(feed.next_release(), bytes);
    }
}

// The terminal reports the release itself, so the bytes go out at once and no release is
// scheduled. The repeat sends the make code again, as a PC keyboard does.
TEST(KeyFeed, KittyEventsPassStraightThrough) {
    KeyFeed feed;
    Bytes bytes;
    feed.event({PRESS, k("grey-down")}, 0, bytes);
    feed.event({REPEAT, k("grey-down")}, 10, bytes);
    feed.event({RELEASE, k("grey-down")}, 20, bytes);
    EXPECT_EQ(bytes, (Bytes{0xE0, 0x50, 0xE0, 0x50, 0xE0, 0xD0}));
    EXPECT_EQ(feed.next_release(), KeyFeed::NO_RELEASE);
}

// The front ends' own keys never reach the program: Ctrl-F9 switches off (its
// release goes on, for an F9 pressed alone), F12 takes a screenshot on its
// press and nothing else. F9 alone is the program's.
TEST(KeyFeed, TheFrontEndsKeysAreNotPassedOn) {
    using Outcome = KeyFeed::Outcome;
    const struct {
        TermEvent event;
        Outcome outcome;
    } cases[] = {
        {{TAP, k("f9"), MOD_CTRL}, Outcome::POWER_OFF},
        {{PRESS, k("f9"), MOD_CTRL}, Outcome::POWER_OFF},
        {{REPEAT, k("f9"), MOD_CTRL}, Outcome::POWER_OFF},
        {{TAP, k("f12")}, Outcome::SCREENSHOT},
        {{TAP, k("f12"), MOD_CTRL}, Outcome::SCREENSHOT},
        {{PRESS, k("f12")}, Outcome::SCREENSHOT},
        {{REPEAT, k("f12")}, Outcome::NONE},
        {{RELEASE, k("f12")}, Outcome::NONE},
    };
    for (const auto &c : cases) {
        KeyFeed feed;
        Bytes bytes;
        EXPECT_EQ(feed.event(c.event, 0, bytes), c.outcome) << c.event.key->name << " kind " << c.event.kind;
        EXPECT_TRUE(bytes.empty()) << c.event.key->name << " kind " << c.event.kind;
        // A release is scheduled only on delivery, so without this call the next check would pass
        // even if one were owed.
        feed.delivered(0);
        EXPECT_EQ(feed.next_release(), KeyFeed::NO_RELEASE) << "a release owed for " << c.event.key->name;
    }
    // Without Ctrl the same key has to get through, whether it comes as a tap or as a kitty press.
    for (auto kind : {TAP, PRESS}) {
        KeyFeed feed;
        Bytes bytes;
        EXPECT_EQ(feed.event({kind, k("f9")}, 0, bytes), Outcome::NONE);
        EXPECT_EQ(bytes, (Bytes{0x43}));
    }
}

}  // namespace
}  // namespace host
