/*
 * Keeps one bit per IRQ in three masks and scans from bit 0, the highest priority; acknowledging a
 * pending IRQ holds back it and all lower priorities until the end of interrupt.
 */
#include "pic.h"

namespace emu {

constexpr int IRQ_LINES = 8;

void pic_init(Pic &pic) {
    pic.request = 0;
    pic.in_service = 0;
    pic.mask = 0;
}

// Repeated raises before the acknowledge merge into one request.
void pic_raise(Pic &pic, int irq) { pic.request |= uint8_t(1u << irq); }

int pic_pending(const Pic &pic) {
    for (int irq = 0; irq < IRQ_LINES; ++irq) {
        uint8_t bit = uint8_t(1u << irq);
        // Tested before the request, so an IRQ blocks itself: with IRQ 1 in service, a new IRQ 1
        // waits, but IRQ 0 still gets through.
        if (pic.in_service & bit) return NO_IRQ;  // same or higher priority in service
        if ((pic.request & bit) && !(pic.mask & bit)) return irq;
    }
    return NO_IRQ;
}

void pic_acknowledge(Pic &pic, int irq) {
    uint8_t bit = uint8_t(1u << irq);
    pic.request &= uint8_t(~bit);
    pic.in_service |= bit;
}

void pic_eoi(Pic &pic) {
    for (int irq = 0; irq < IRQ_LINES; ++irq) {
        uint8_t bit = uint8_t(1u << irq);
        if (pic.in_service & bit) {
            pic.in_service &= uint8_t(~bit);
            return;
        }
    }
}

bool pic_in(const Pic &pic, uint16_t port, uint8_t &value) {
    if (port == 0x20) value = pic.request;
    else if (port == 0x21) value = pic.mask;
    else return false;
    return true;
}

bool pic_out(Pic &pic, uint16_t port, uint8_t value) {
    if (port == 0x20) {
        // Other values change nothing, yet the write still counts as handled.
        if (value == PIC_EOI) pic_eoi(pic);
    } else if (port == 0x21) {
        pic.mask = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace emu
