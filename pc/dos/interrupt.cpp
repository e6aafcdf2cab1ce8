// Interrupts on the real PC: the vector of the handler entry, and the interrupt
// window, which is empty because interrupts arrive between instructions.
#include "pc/pc.h"

extern "C" {
// The entry of interrupt_entry.S, and the body it calls.
void dos_interrupt_entry(void);
pc_handler dos_handler_body;
}

// Called by install_keyboard before it sets vector 9. There is one entry, so
// the program hooks one vector: a second call replaces the body.
pc_vector pc_handler_vector(pc_handler body)
{
    dos_handler_body = body;
    uint16_t code_segment;
    __asm__("movw %%cs, %w0" : "=r"(code_segment));
    return (pc_vector)code_segment << 16 | (uint16_t)(uintptr_t)dos_interrupt_entry;
}

// Called by the held-key accessor before every read.
void pc_interrupt_window(void)
{
}
