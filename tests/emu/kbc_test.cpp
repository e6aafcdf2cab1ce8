// The keyboard controller alone: a byte at port 0x60 until it has been read and
// acknowledged, and only then room for the next.
#include "pc/emu/kbc.h"

#include <gtest/gtest.h>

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

TEST_F(KbcTest, TakesTheNextByteOnlyOnceTheLastIsReadAndAcknowledged) {
    ASSERT_TRUE(kbc_ready(kbc));
    kbc_receive(kbc, 0xE0);
    EXPECT_EQ(in(0x64) & 1, 1);
    EXPECT_FALSE(kbc_ready(kbc));
    EXPECT_EQ(in(0x60), 0xE0);
    EXPECT_EQ(in(0x64) & 1, 0);
    EXPECT_FALSE(kbc_ready(kbc)) << "no second byte before the acknowledge";
    acknowledge();
    EXPECT_EQ(kbc.ack_pulses, 1u);
    EXPECT_TRUE(kbc_ready(kbc));
}

TEST_F(KbcTest, AcknowledgeBeforeTheReadDoesNotMakeRoom) {
    kbc_receive(kbc, 0x01);
    acknowledge();
    EXPECT_FALSE(kbc_ready(kbc));
}

TEST_F(KbcTest, IdleStatus) { EXPECT_EQ(in(0x64), 0x14); }

}  // namespace
}  // namespace emu
