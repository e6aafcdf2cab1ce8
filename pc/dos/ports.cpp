// Port access on the real PC: one in or out instruction each, with the port in DX.
#include "pc/pc.h"

// Called by display/ (Input Status 1) and keyboard_isr (ports 0x60, 0x61).
uint8_t pc_inb(uint16_t port)
{
    uint8_t value;
    __asm__ volatile("inb %w1, %b0" : "=a"(value) : "d"(port));
    return value;
}

// Called by display/ (DAC, attribute controller) and keyboard_isr (0x61, 0x20).
void pc_outb(uint16_t port, uint8_t value)
{
    __asm__ volatile("outb %b0, %w1" : : "a"(value), "d"(port));
}

// Called by display/ for the CRT controller: index in the low byte, data in the
// high byte, both in one 16-bit bus cycle.
void pc_outw(uint16_t port, uint16_t value)
{
    __asm__ volatile("outw %w0, %w1" : : "a"(value), "d"(port));
}
