// BIOS services on the real PC: the video interrupt and the BIOS data area.
#include "pc/dos/far.h"
#include "pc/pc.h"

static const uint16_t BIOS_DATA_SEGMENT = 0x40;

// Called by display/ (ensure_text_mode: rows on the screen less one).
uint8_t pc_bios_data_byte(uint16_t offset)
{
    return far_read_byte(BIOS_DATA_SEGMENT, offset);
}

// Called by display/ for fonts: ES:BP is the table. Some BIOSes change BP,
// SI, DI or ES in their services, so all of them are kept or declared
// changed; ES and BP are loaded inside the asm, which puts them back.
void pc_int10_table(struct pc_regs *regs, far_ref table)
{
    uint16_t ax = regs->ax, bx = regs->bx, cx = regs->cx, dx = regs->dx;
    uint32_t segment = far_segment(table), offset = far_offset(table);
    __asm__ volatile("pushl %%ebp\n\t"
                     "pushw %%es\n\t"
                     "movw %%si, %%es\n\t"
                     "movl %%edi, %%ebp\n\t"
                     "int $0x10\n\t"
                     "popw %%es\n\t"
                     "popl %%ebp"
                     : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(segment), "+D"(offset)
                     :
                     : "cc", "memory");
    regs->ax = ax;
    regs->bx = bx;
    regs->cx = cx;
    regs->dx = dx;
}

// Called by display/ for set mode, cursor shape and position, scroll, read
// cell and get mode, none of which reads ES:BP (0000:0000 here).
void pc_int10(struct pc_regs *regs)
{
    pc_int10_table(regs, 0);
}
