// The interrupt controller alone.
#include "pc/emu/pic.h"

#include <gtest/gtest.h>

namespace emu {
namespace {

TEST(Pic, OneIrqInServiceUntilTheEndOfInterrupt) {
    Pic pic;
    pic_init(pic);
    pic_raise(pic, 1);
    ASSERT_EQ(pic_pending(pic), 1);
    pic_acknowledge(pic, 1);
    EXPECT_EQ(pic_pending(pic), NO_IRQ);
    pic_raise(pic, 1);  // the next byte's request waits for the EOI
    EXPECT_EQ(pic_pending(pic), NO_IRQ);
    EXPECT_TRUE(pic_out(pic, 0x20, PIC_EOI));
    EXPECT_EQ(pic_pending(pic), 1);
}

TEST(Pic, MaskedIrqWaits) {
    Pic pic;
    pic_init(pic);
    pic_out(pic, 0x21, 0x02);
    pic_raise(pic, 1);
    EXPECT_EQ(pic_pending(pic), NO_IRQ);
    uint8_t value;
    ASSERT_TRUE(pic_in(pic, 0x21, value));
    EXPECT_EQ(value, 0x02);
    pic_out(pic, 0x21, 0x00);
    EXPECT_EQ(pic_pending(pic), 1);
}

TEST(Pic, OtherCommandsEndNothing) {
    Pic pic;
    pic_init(pic);
    pic_raise(pic, 1);
    pic_acknowledge(pic, 1);
    pic_out(pic, 0x20, 0x0B);  // OCW3: read the in-service register
    pic_raise(pic, 1);
    EXPECT_EQ(pic_pending(pic), NO_IRQ);
}

}  // namespace
}  // namespace emu
