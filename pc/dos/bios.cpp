// BIOS services on the real PC: the video interrupt and the BIOS data area.
#include "pc/dos/far.h"
#include "pc/pc.h"

static const uint16_t BIOS_DATA_SEGMENT = 0x40;

// Called by display/ (ensure_text_mode: rows on the screen less one).
uint8_t pc_bios_data_byte(uint16_t offset)
{
    return far_read_byte(BIOS_DATA_SEGMENT, offset);
}

// Called by display/ for set mode, cursor shape and position, scroll, read
// cell and get mode. Some BIOSes change BP, SI, DI or ES in these services, so
// all of them are kept or declared changed.
void pc_int10(struct pc_regs *regs)
{
    uint16_t ax = regs->ax, bx = regs->bx, cx = regs->cx, dx = regs->dx;
    __asm__ volatile("pushl %%ebp\n\t"
                     "pushw %%es\n\t"
                     "int $0x10\n\t"
                     "popw %%es\n\t"
                     "popl %%ebp"
                     : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                     :
                     : "esi", "edi", "cc", "memory");
    regs->ax = ax;
    regs->bx = bx;
    regs->cx = cx;
    regs->dx = dx;
}
