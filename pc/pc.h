// The machine interface: the few primitives by which the system reaches the PC.
//
// The system (frame/, display/, menu/, viewer/) includes this header and nothing
// else of the machine. The build picks the implementation: pc/dos/ on a real PC
// (g++ -m16, freestanding), pc/emu/ on the emulated PC of the host build.
// Nothing here allocates, throws or uses a standard container, so that both
// implementations can provide it.
#ifndef PC_PC_H
#define PC_PC_H

#include <stdint.h>

// A far reference: segment in the high word, offset in the low word on the
// real machine; a plain address on the host. Every stored screen starts at
// offset 0 of a segment of its own; the system reaches the rows inside one
// through pc_far_add, since a long page may span several segments.
typedef uintptr_t far_ref;

// The pack the system runs on (pc/pack.h).
struct pack_table;

// An interrupt vector as DOS hands it over: segment in the high word, offset
// in the low word.
typedef uint32_t pc_vector;

// The body of an interrupt handler. It runs with interrupts masked and must
// not call BIOS or DOS.
typedef void (*pc_handler)(void);

// Register block of a BIOS video call. Inputs and outputs in the same fields;
// the high and low bytes are AH/AL and so on.
struct pc_regs {
    uint16_t ax, bx, cx, dx;
};

// Port input of a byte. Called by display/ (status port) and keyboard_isr.
uint8_t pc_inb(uint16_t port);
// Port output of a byte. Called by display/ and keyboard_isr.
void pc_outb(uint16_t port, uint8_t value);
// Port output of a 16-bit word: the low byte to port, the high byte to port+1
// in one bus cycle. Called by display/ (CRT controller index and data).
void pc_outw(uint16_t port, uint16_t value);

// Copies cells 16-bit words, in ascending order, from src to the colour text
// buffer (segment 0xB800) starting at byte offset dst. Called by display/.
void pc_video_copy(uint16_t dst, far_ref src, uint16_t cells);
// Writes one byte of the colour text buffer at byte offset. Called by display/.
void pc_video_write_byte(uint16_t offset, uint8_t value);

// The far reference bytes on from ref, which need not lie in ref's segment.
// On the real machine the result has an offset below 16, so that a run of
// cells from it stays inside its segment. Called by display/ for page rows.
far_ref pc_far_add(far_ref ref, uint32_t bytes);

// Reads one byte of the BIOS data area (segment 0x40). Called by display/.
uint8_t pc_bios_data_byte(uint16_t offset);

// INT 10h with the given registers; the BIOS's results come back in them.
// Called by display/.
void pc_int10(struct pc_regs *regs);
// INT 10h with ES:BP at table as well, for the services that read one from
// the caller (AX=1100h, 1110h: the glyphs of a font to load). For display/,
// to load the font an art file carries.
void pc_int10_table(struct pc_regs *regs, far_ref table);

// DOS get interrupt vector (INT 21h, AH=35h). Called by the keyboard code.
pc_vector pc_get_vector(uint8_t vector);
// DOS set interrupt vector (INT 21h, AH=25h). Called by the keyboard code.
void pc_set_vector(uint8_t vector, pc_vector value);
// The vector that enters body as an interrupt handler: it saves every register
// it changes, addresses the program's data, calls body and returns from the
// interrupt. Called by the keyboard code before it sets vector 9.
pc_vector pc_handler_vector(pc_handler body);

// Writes text to standard output in text mode: each LF goes out as CR LF.
// Returns the count of characters of text written (before the translation),
// or -1 when the write failed. Called once, by the sign-off.
int16_t pc_write_stdout(const char *text, uint16_t length);

// A point at which the machine may deliver a pending keyboard interrupt and let
// time pass. Empty on the real machine, where interrupts arrive on their own.
// Called by the one accessor of the held-key table before every read.
void pc_interrupt_window(void);

// The pack the program runs on: on the real machine the one compiled into it;
// on the emulated PC the one its front end gave the machine. Costs no time and
// touches no device. Called once, at the start of the run sequence.
const struct pack_table *pc_pack(void);

// The program's entry point, provided by the system: called once by the
// machine's start-up; its result is the exit status (its low byte reaches DOS).
int pc_main(void);

#endif
