// DOS as the program sees it: the interrupt vector table (INT 21h 25h/35h),
// the handlers the program registers, and standard output.
//
// Vectors hold segment:offset values. At power-on vector 9 holds the BIOS's
// keyboard handler (BIOS_KEYBOARD_VECTOR) and the others point into the BIOS's
// dummy IRET. A program's handler is entered through a vector in the
// program's code segment (PROGRAM_CODE_SEGMENT), one entry per body.
// Standard output is in text mode: each LF is written as CR LF; the write
// reports the count of characters given, or -1 when the output fails.
// Not modelled: files, memory, the environment, Ctrl-C checking, INT 23h/24h.
#ifndef PC_EMU_DOS_H
#define PC_EMU_DOS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../pc.h"

namespace emu {

constexpr pc_vector BIOS_KEYBOARD_VECTOR = 0xF000E987;
constexpr pc_vector BIOS_DUMMY_IRET = 0xF000FF53;
constexpr uint16_t PROGRAM_CODE_SEGMENT = 0x1000;
constexpr uint16_t HANDLER_ENTRY_BASE = 0x0100;  // offset of the first entry
constexpr uint16_t HANDLER_ENTRY_BYTES = 16;
constexpr int MAX_HANDLERS = 8;

struct Dos {
    pc_vector vectors[256];
    pc_handler handlers[MAX_HANDLERS];
    int handler_count;
    std::vector<uint8_t> stdout_bytes;
    bool stdout_fails;
};

void dos_init(Dos &dos, bool stdout_fails);
// The entry vector of body, registering it on first use; 0 when the table is full.
pc_vector dos_handler_vector(Dos &dos, pc_handler body);
// The registered body that vector enters, or nullptr.
pc_handler dos_handler_at(const Dos &dos, pc_vector vector);
int16_t dos_write_stdout(Dos &dos, const char *text, uint16_t length);

}  // namespace emu

#endif
