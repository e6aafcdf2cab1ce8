// DOS alone: vectors, handler entries and standard output.
#include "pc/emu/dos.h"

#include <gtest/gtest.h>

#include <string>

namespace emu {
namespace {

// Only the addresses of these two bodies matter to the test.
void body_a() {}
void body_b() {}

TEST(Dos, PowerOnVectors) {
    Dos dos;
    dos_init(dos, false);
    EXPECT_EQ(dos.vectors[9], BIOS_KEYBOARD_VECTOR);
    EXPECT_EQ(dos.vectors[8], BIOS_DUMMY_IRET);
}

TEST(Dos, EachHandlerBodyHasOneEntry) {
    Dos dos;
    dos_init(dos, false);
    pc_vector a = dos_handler_vector(dos, body_a);
    pc_vector b = dos_handler_vector(dos, body_b);
    EXPECT_NE(a, b);
    EXPECT_EQ(dos_handler_vector(dos, body_a), a);
    // A vector has its segment in the high 16 bits and its offset in the low 16, so two entries in
    // the same segment must differ by offset.
    EXPECT_EQ(a >> 16, PROGRAM_CODE_SEGMENT);
    EXPECT_EQ(dos_handler_at(dos, a), &body_a);
    EXPECT_EQ(dos_handler_at(dos, b), &body_b);
    EXPECT_EQ(dos_handler_at(dos, BIOS_KEYBOARD_VECTOR), nullptr);
}

TEST(Dos, TextModeOutputAndItsCount) {
    Dos dos;
    dos_init(dos, false);
    const char text[] = "dusk tundra 1997\n\n";
    // The count is of the bytes passed in, not of those stored: each of the two line feeds gains a
    // carriage return, so 18 bytes become 20 and 18 is returned.
    EXPECT_EQ(dos_write_stdout(dos, text, 18), 18);
    EXPECT_EQ(std::string(dos.stdout_bytes.begin(), dos.stdout_bytes.end()), "dusk tundra 1997\r\n\r\n");
}

TEST(Dos, FailingOutput) {
    Dos dos;
    dos_init(dos, true);
    // A failed write returns -1 rather than a short count, and nothing is kept.
    EXPECT_EQ(dos_write_stdout(dos, "x\n", 2), -1);
    EXPECT_TRUE(dos.stdout_bytes.empty());
}

}  // namespace
}  // namespace emu
