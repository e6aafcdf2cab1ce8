// Far memory on the real PC: reads and writes through a segment other than the
// program's own. Used by the video, BIOS and test code of pc/dos.
//
// The program runs with CS = DS = ES = SS, and -m16 code addresses through the
// 32-bit registers, so offsets go in zero-extended 32-bit registers and every
// segment register borrowed here is put back before the asm ends. String moves
// rely on the direction flag being clear, which the start-up code and the
// interrupt entry guarantee.
#ifndef PC_DOS_FAR_H
#define PC_DOS_FAR_H

#include <stdint.h>

static inline uint16_t far_segment(uint32_t ref) { return (uint16_t)(ref >> 16); }
static inline uint16_t far_offset(uint32_t ref) { return (uint16_t)ref; }

static inline void far_write_byte(uint16_t segment, uint16_t offset, uint8_t value)
{
    uint32_t off = offset;
    __asm__ volatile("pushw %%es\n\t"
                     "movw %w0, %%es\n\t"
                     "movb %b2, %%es:(%1)\n\t"
                     "popw %%es"
                     :
                     : "r"(segment), "r"(off), "q"(value)
                     : "memory");
}

static inline uint8_t far_read_byte(uint16_t segment, uint16_t offset)
{
    uint32_t off = offset;
    uint8_t value;
    __asm__ volatile("pushw %%es\n\t"
                     "movw %w1, %%es\n\t"
                     "movb %%es:(%2), %b0\n\t"
                     "popw %%es"
                     : "=q"(value)
                     : "r"(segment), "r"(off)
                     : "memory");
    return value;
}

// Copies words 16-bit words, in ascending order, from src_segment:src_offset to
// dst_segment:dst_offset with one rep movsw. Neither run may cross the end of
// its segment.
static inline void far_copy_words(uint16_t dst_segment, uint16_t dst_offset,
                                  uint16_t src_segment, uint16_t src_offset, uint16_t words)
{
    uint32_t si = src_offset, di = dst_offset, cx = words;
    __asm__ volatile("pushw %%ds\n\t"
                     "pushw %%es\n\t"
                     "movw %w3, %%es\n\t"
                     "movw %w4, %%ds\n\t"
                     "rep movsw\n\t"
                     "popw %%es\n\t"
                     "popw %%ds"
                     : "+S"(si), "+D"(di), "+c"(cx)
                     : "r"(dst_segment), "r"(src_segment)
                     : "memory");
}

#endif
