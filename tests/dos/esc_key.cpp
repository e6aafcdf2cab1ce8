#include "tests/dos/esc_key.h"

#include "pc/pc.h"

static const uint8_t KEYBOARD_VECTOR = 0x09;
static const uint8_t ESC = 0x01;
static const uint8_t CODE_BITS = 0x7F, BREAK_BIT = 0x80;  // a break code is the make code | 0x80
static const uint16_t KEYBOARD_DATA = 0x60, PORT_B = 0x61, PIC_COMMAND = 0x20;
static const uint8_t ACKNOWLEDGE_BIT = 0x80, END_OF_INTERRUPT = 0x20;

static volatile uint8_t esc_down;
static pc_vector old_vector;

static void esc_isr(void)
{
    uint8_t code = pc_inb(KEYBOARD_DATA);
    if ((code & CODE_BITS) == ESC)
        esc_down = (code & BREAK_BIT) ? 0 : 1;
    // Pulsing bit 7 of port B frees the keyboard controller for its next byte; without the end of
    // interrupt, the interrupt controller would hold back further keys.
    uint8_t control = pc_inb(PORT_B);
    pc_outb(PORT_B, control | ACKNOWLEDGE_BIT);
    pc_outb(PORT_B, control);
    pc_outb(PIC_COMMAND, END_OF_INTERRUPT);
}

void hook_keyboard(void)
{
    old_vector = pc_get_vector(KEYBOARD_VECTOR);
    pc_set_vector(KEYBOARD_VECTOR, pc_handler_vector(esc_isr));
}

// The interrupt window lets the emulated PC deliver the key; on the real PC
// it is empty.
void wait_for_esc(void)
{
    while (!esc_down)
        pc_interrupt_window();
    while (esc_down)
        pc_interrupt_window();
}

void unhook_keyboard(void)
{
    pc_set_vector(KEYBOARD_VECTOR, old_vector);
}
