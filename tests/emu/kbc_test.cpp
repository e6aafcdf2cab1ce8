// The keyboard controller alone: one byte at a time, each after the last was
// read and acknowledged, a byte time apart.
#include "pc/emu/kbc.h"

#include <gtest/gtest.h>

#include "pc/emu/clock.h"

namespace emu {
namespace {

class KbcTest : public ::testing::Test {
protected:
    void SetUp() override { kbc_init(kbc); }
    uint8_t in(uint16_t port) {
        uint8_t value = 0;
        EXPECT_TRUE(kbc_in(kbc, port, value));
        return value;
    }
    void acknowledge() {
        uint8_t b = in(0x61);
        kbc_out(kbc, 0x61, b | PORT_B_ACK);
        kbc_out(kbc, 0x61, b);
    }
    Kbc kbc;
};

TEST_F(KbcTest, SendsOneByteAtATime) {
    const uint8_t bytes[] = {0xE0, 0x48};
    kbc_queue(kbc, bytes, 2);
    ASSERT_TRUE(kbc_tick(kbc, 0));
    EXPECT_EQ(in(0x64) & 1, 1);
    EXPECT_EQ(in(0x60), 0xE0);
    EXPECT_EQ(in(0x64) & 1, 0);
    EXPECT_FALSE(kbc_tick(kbc, KEYBOARD_BYTE_DOTS * 10)) << "no second byte before the acknowledge";
    acknowledge();
    EXPECT_EQ(kbc.ack_pulses, 1u);
    EXPECT_TRUE(kbc_tick(kbc, KEYBOARD_BYTE_DOTS * 10));
    EXPECT_EQ(in(0x60), 0x48);
}

TEST_F(KbcTest, BytesComeAByteTimeApart) {
    const uint8_t bytes[] = {0x1E, 0x9E};
    kbc_queue(kbc, bytes, 2);
    ASSERT_TRUE(kbc_tick(kbc, 100));
    in(0x60);
    acknowledge();
    EXPECT_EQ(kbc_next_load(kbc), 100 + KEYBOARD_BYTE_DOTS);
    EXPECT_FALSE(kbc_tick(kbc, 100 + KEYBOARD_BYTE_DOTS - 1));
    EXPECT_TRUE(kbc_tick(kbc, 100 + KEYBOARD_BYTE_DOTS));
}

TEST_F(KbcTest, AcknowledgeBeforeTheReadDoesNotReleaseTheNextByte) {
    const uint8_t bytes[] = {0x01, 0x81};
    kbc_queue(kbc, bytes, 2);
    kbc_tick(kbc, 0);
    acknowledge();
    EXPECT_EQ(kbc_next_load(kbc), NEVER);
}

TEST_F(KbcTest, NothingQueuedNothingSent) {
    EXPECT_EQ(kbc_next_load(kbc), NEVER);
    EXPECT_FALSE(kbc_tick(kbc, 1000));
    EXPECT_EQ(in(0x64), 0x14);
}

}  // namespace
}  // namespace emu
