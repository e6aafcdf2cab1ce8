// The program's own keyboard interrupt. While it is hooked every byte the
// keyboard sends lands in key_down and nothing reaches the BIOS or DOS.
#include "frame/keyboard.h"

#include "pc/pc.h"

static const uint8_t KEYBOARD_VECTOR = 0x09;
static const uint16_t KEYBOARD_DATA = 0x60;
static const uint16_t KEYBOARD_CONTROL = 0x61;
static const uint8_t KEYBOARD_ACKNOWLEDGE = 0x80;
static const uint16_t PIC_COMMAND = 0x20;
static const uint8_t END_OF_INTERRUPT = 0x20;
static const uint8_t BREAK_BIT = 0x80;
static const uint8_t MAKE_CODE_MASK = 0x7F;

volatile uint8_t key_down[KEY_COUNT];

static uint16_t keyboard_installed;
static pc_vector old_keyboard_vector;

uint8_t key_held(uint8_t scan)
{
    pc_interrupt_window();
    return key_down[scan];
}

// One interrupt window for the whole table: a test of every key is one look,
// as a test of one is.
bool any_key_held(void)
{
    pc_interrupt_window();
    for (uint8_t scan = 0; scan < KEY_COUNT; scan++)
        if (key_down[scan])
            return true;
    return false;
}

void clear_key_down(void)
{
    for (uint8_t i = 0; i < KEY_COUNT; i++)
        key_down[i] = 0;
}

void forget_keyboard_hook(void)
{
    keyboard_installed = 0;
}

void install_keyboard(void)
{
    if (keyboard_installed != 0)
        return;
    old_keyboard_vector = pc_get_vector(KEYBOARD_VECTOR);
    pc_set_vector(KEYBOARD_VECTOR, pc_handler_vector(keyboard_isr));
    keyboard_installed = 1;
}

void remove_keyboard(void)
{
    if (keyboard_installed == 0)
        return;
    pc_set_vector(KEYBOARD_VECTOR, old_keyboard_vector);
    keyboard_installed = 0;
}

// Every byte by the same rule: prefixes are not special, so a grey key drives
// the entry of its keypad twin and a prefix only clears entry 0x60 or 0x61.
void keyboard_isr(void)
{
    uint8_t code = pc_inb(KEYBOARD_DATA);
    key_down[code & MAKE_CODE_MASK] = (code & BREAK_BIT) ? 0 : 1;
    uint8_t control = pc_inb(KEYBOARD_CONTROL);
    pc_outb(KEYBOARD_CONTROL, control | KEYBOARD_ACKNOWLEDGE);
    pc_outb(KEYBOARD_CONTROL, control);
    pc_outb(PIC_COMMAND, END_OF_INTERRUPT);
}
