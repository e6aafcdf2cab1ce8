/*
 * Keeps the interrupt vectors, the program's handlers and the captured output. A handler's vector
 * is computed from its slot, so dos_handler_at can find the body again by comparing addresses.
 * dos_init must come first, as it empties the handler list.
 */
#include "dos.h"

namespace emu {

constexpr uint8_t KEYBOARD_VECTOR = 9;

void dos_init(Dos &dos, bool stdout_fails) {
    for (pc_vector &v : dos.vectors) v = BIOS_DUMMY_IRET;
    dos.vectors[KEYBOARD_VECTOR] = BIOS_KEYBOARD_VECTOR;
    dos.handler_count = 0;
    dos.stdout_bytes.clear();
    dos.stdout_fails = stdout_fails;
}

static pc_vector entry_vector(int slot) {
    // Slot 2 gives 1000:0120, the value 0x10000120.
    return pc_vector(PROGRAM_CODE_SEGMENT) << 16 | uint16_t(HANDLER_ENTRY_BASE + slot * HANDLER_ENTRY_BYTES);
}

pc_vector dos_handler_vector(Dos &dos, pc_handler body) {
    // A body already registered keeps its slot, so its vector stays the same.
    for (int slot = 0; slot < dos.handler_count; ++slot) {
        if (dos.handlers[slot] == body) return entry_vector(slot);
    }
    if (dos.handler_count == MAX_HANDLERS) return 0;
    dos.handlers[dos.handler_count] = body;
    return entry_vector(dos.handler_count++);
}

pc_handler dos_handler_at(const Dos &dos, pc_vector vector) {
    for (int slot = 0; slot < dos.handler_count; ++slot) {
        if (entry_vector(slot) == vector) return dos.handlers[slot];
    }
    return nullptr;
}

int16_t dos_write_stdout(Dos &dos, const char *text, uint16_t length) {
    if (dos.stdout_fails) return -1;
    for (uint16_t i = 0; i < length; ++i) {
        // Added bytes are not counted: "a\nb" stores four bytes and returns 3.
        if (text[i] == '\n') dos.stdout_bytes.push_back('\r');
        dos.stdout_bytes.push_back(uint8_t(text[i]));
    }
    return int16_t(length);
}

}  // namespace emu
