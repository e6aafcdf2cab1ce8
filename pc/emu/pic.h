// The interrupt controller (8259A master), as far as IRQ 1 needs it.
//
// Ports modelled:
//   0x20  write 0x20: non-specific end of interrupt (clears the highest
//         in-service bit); read: the request register
//   0x21  interrupt mask register, read and write
// An IRQ is delivered when requested, not masked, and no IRQ of the same or a
// higher priority is in service (fully nested mode); delivery moves its
// request bit to the in-service bit until the end of interrupt.
// Not modelled: initialisation words (ICW1-4) and other OCW2/OCW3 commands
// (ignored), the slave controller, IRQ 0 (no timer ticks), level triggering.
#ifndef PC_EMU_PIC_H
#define PC_EMU_PIC_H

#include <cstdint>

namespace emu {

constexpr uint8_t PIC_EOI = 0x20;
constexpr int NO_IRQ = -1;
constexpr uint8_t PIC_VECTOR_BASE = 8;  // IRQ n enters interrupt vector 8 + n

struct Pic {
    uint8_t request, in_service, mask;
};

void pic_init(Pic &pic);
void pic_raise(Pic &pic, int irq);
// The IRQ that would be delivered now, or NO_IRQ.
int pic_pending(const Pic &pic);
// Delivery of pic_pending()'s IRQ: request to in service.
void pic_acknowledge(Pic &pic, int irq);
void pic_eoi(Pic &pic);
bool pic_in(const Pic &pic, uint16_t port, uint8_t &value);
bool pic_out(Pic &pic, uint16_t port, uint8_t value);

}  // namespace emu

#endif
