#include "tests/dos/esc_key.h"

#include "pc/pc.h"

static const uint8_t KEYBOARD_VECTOR = 0x09;
static const uint8_t ESC = 0x01;

static volatile uint8_t esc_down;
static pc_vector old_vector;

static void esc_isr(void)
{
    uint8_t code = pc_inb(0x60);
    if ((code & 0x7F) == ESC)
        esc_down = (code & 0x80) ? 0 : 1;
    uint8_t control = pc_inb(0x61);
    pc_outb(0x61, control | 0x80);
    pc_outb(0x61, control);
    pc_outb(0x20, 0x20);
}

void hook_keyboard(void)
{
    old_vector = pc_get_vector(KEYBOARD_VECTOR);
    pc_set_vector(KEYBOARD_VECTOR, pc_handler_vector(esc_isr));
}

void wait_for_esc(void)
{
    while (!esc_down) {
    }
    while (esc_down) {
    }
}

void unhook_keyboard(void)
{
    pc_set_vector(KEYBOARD_VECTOR, old_vector);
}
