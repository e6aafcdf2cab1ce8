// The highlight pulse: DAC entry 60 written once a menu frame from black to
// full red and back, 131 frames a cycle, standing still while a page is open.
#include <gtest/gtest.h>

#include <vector>

#include "program_run.h"
#include "screens_seen.h"

namespace systest {
namespace {

constexpr int SILENT = -1;
constexpr int CYCLE = 131;
constexpr int FIRST_CYCLE_FRAME = 49;  // the first idle step that starts a rise

struct DacWrite {
    uint64_t frame;
    uint8_t rgb[3];
};

// Index 60, then three components: one write of the entry.
std::vector<DacWrite> dac_writes(const std::vector<emu::LogEntry> &log)
{
    std::vector<DacWrite> writes;
    for (size_t i = 0; i + 3 < log.size(); i++) {
        const emu::LogEntry &e = log[i];
        if (e.kind != emu::LogEntry::PORT_OUT || e.port != DAC_WRITE_INDEX) continue;
        EXPECT_EQ(e.value, 60u);
        DacWrite write{frame_of(e), {}};
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(log[i + 1 + c].port, DAC_DATA);
            write.rgb[c] = uint8_t(log[i + 1 + c].value);
        }
        writes.push_back(write);
    }
    return writes;
}

// The red a menu frame writes, frame 1 the first: the fall from the level at
// load, then the cycle's rise of 63 steps, 2 silent, fall of 63, 3 silent.
int pulse_red(int frame)
{
    if (frame < FIRST_CYCLE_FRAME) return frame <= 47 ? 47 - frame : SILENT;
    int step = (frame - FIRST_CYCLE_FRAME) % CYCLE + 1;
    if (step >= 2 && step <= 64) return step - 1;
    if (step >= 67 && step <= 129) return 129 - step;
    return SILENT;
}

// Whether the first DAC write after the first keyboard interrupt from frame on
// (a key's release closing a page) comes with no retrace wait between them.
bool written_before_a_retrace_wait(const std::vector<emu::LogEntry> &log, uint64_t frame)
{
    size_t i = 0;
    while (i < log.size() && !(log[i].kind == emu::LogEntry::IRQ && frame_of(log[i]) >= frame)) i++;
    for (; i < log.size(); i++) {
        if (log[i].kind == emu::LogEntry::PORT_OUT && log[i].port == DAC_WRITE_INDEX) return true;
        if (log[i].kind == emu::LogEntry::PORT_IN && log[i].port == STATUS_PORT) return false;
    }
    return false;
}

TEST(Pulse, FallsFromTheLevelAtLoadThenCyclesEvery131Frames)
{
    constexpr int FRAMES = FIRST_CYCLE_FRAME + 2 * CYCLE + 10;
    Pc pc;
    pc.keys.tap(FRAMES + 1, ESC);
    ASSERT_EQ(pc.run(), 18);

    std::vector<int> written(FRAMES + 1, SILENT);
    for (const DacWrite &w : dac_writes(pc.machine().log())) {
        if (w.frame > FRAMES) continue;
        EXPECT_EQ(written[w.frame], SILENT) << "two writes in frame " << w.frame;
        EXPECT_EQ(w.rgb[1], 0);
        EXPECT_EQ(w.rgb[2], 0);
        written[w.frame] = w.rgb[0];
    }
    EXPECT_EQ(written[0], SILENT);
    for (int frame = 1; frame <= FRAMES; frame++) EXPECT_EQ(written[frame], pulse_red(frame)) << frame;
    // The spots the eye catches: 46 first, 0 at 47, nothing at 48 and 49, 1 at 50.
    EXPECT_EQ(written[1], 46);
    EXPECT_EQ(written[47], 0);
    EXPECT_EQ(written[50], 1);
    EXPECT_TRUE(pc.shot(1).dac_is(63, 21, 21));  // before the first step: the colour found
    EXPECT_TRUE(pc.shot(2).dac_is(46, 0, 0));
    EXPECT_TRUE(pc.shot(113).dac_is(63, 0, 0));
    EXPECT_TRUE(pc.shot(115).dac_is(63, 0, 0));
    EXPECT_TRUE(pc.shot(116).dac_is(62, 0, 0));
}

// Opened on level 2, just before the turn at the bottom: after the page the
// entry gets 2 back, and the menu frames go on with 1, 0, two silent, 1.
TEST(Pulse, StandsStillWhileAPageIsOpen)
{
    constexpr uint64_t OPENED = 45, ESC_PRESS = 120;
    Pc pc;
    pc.keys.tap(OPENED, ENTER, 1);   // item 0: the editorial, a long page
    pc.keys.tap(ESC_PRESS, ESC, 1);
    pc.keys.tap(300, ESC);
    ASSERT_EQ(pc.run(), 18);

    std::vector<DacWrite> writes = dac_writes(pc.machine().log());
    ASSERT_GE(writes.size(), 50u);
    EXPECT_EQ(writes[44].frame, OPENED);
    EXPECT_EQ(writes[44].rgb[0], 2);
    const DacWrite &light_red = writes[45];
    EXPECT_EQ(light_red.frame, OPENED + 1);
    EXPECT_EQ(std::vector<uint8_t>(light_red.rgb, light_red.rgb + 3), (std::vector<uint8_t>{63, 21, 21}));
    const DacWrite &back = writes[46];
    EXPECT_TRUE(written_before_a_retrace_wait(pc.machine().log(), ESC_PRESS + 1));
    EXPECT_EQ(std::vector<uint8_t>(back.rgb, back.rgb + 3), (std::vector<uint8_t>{2, 0, 0}));
    for (uint64_t f = OPENED + 2; f <= ESC_PRESS + 1; f++) EXPECT_TRUE(pc.shot(f).dac_is(63, 21, 21)) << f;

    uint64_t resumed = writes[47].frame;
    EXPECT_EQ(writes[47].rgb[0], 1);
    EXPECT_EQ(writes[48].frame, resumed + 1);
    EXPECT_EQ(writes[48].rgb[0], 0);
    EXPECT_EQ(writes[49].frame, resumed + 4);
    EXPECT_EQ(writes[49].rgb[0], 1);
}

}  // namespace
}  // namespace systest
