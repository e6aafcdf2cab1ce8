// DOS services on the real PC (INT 21h): interrupt vectors and standard output.
#include "pc/pc.h"

static const uint16_t DOS_GET_VECTOR = 0x3500;
static const uint16_t DOS_SET_VECTOR = 0x2500;
static const uint16_t DOS_WRITE = 0x4000;
static const uint16_t STDOUT_HANDLE = 1;
// The translated text goes out in runs of this many bytes at most.
static const uint16_t WRITE_CHUNK = 64;

// Called by install_keyboard. DOS returns the vector in ES:BX.
pc_vector pc_get_vector(uint8_t vector)
{
    uint16_t segment, offset;
    __asm__ volatile("pushw %%es\n\t"
                     "int $0x21\n\t"
                     "movw %%es, %w0\n\t"
                     "popw %%es"
                     : "=r"(segment), "=b"(offset)
                     : "a"((uint16_t)(DOS_GET_VECTOR | vector))
                     : "cc", "memory");
    return (pc_vector)segment << 16 | offset;
}

// Called by install_keyboard and remove_keyboard. DOS takes the vector in DS:DX.
void pc_set_vector(uint8_t vector, pc_vector value)
{
    __asm__ volatile("pushw %%ds\n\t"
                     "movw %w1, %%ds\n\t"
                     "int $0x21\n\t"
                     "popw %%ds"
                     :
                     : "a"((uint16_t)(DOS_SET_VECTOR | vector)), "r"((uint16_t)(value >> 16)),
                       "d"((uint16_t)value)
                     : "cc", "memory");
}

// One DOS write to handle 1; true when every byte went out.
static bool write_bytes(const char *bytes, uint16_t count)
{
    uint16_t written = DOS_WRITE;
    uint8_t failed;
    __asm__ volatile("int $0x21\n\t"
                     "setc %1"
                     : "+a"(written), "=q"(failed)
                     : "b"(STDOUT_HANDLE), "c"(count), "d"(bytes)
                     : "cc", "memory");
    return !failed && written == count;
}

// Called once, by the sign-off. Text mode: each LF goes out as CR LF, so the
// count returned (that of the text) is less than the bytes written.
int16_t pc_write_stdout(const char *text, uint16_t length)
{
    char chunk[WRITE_CHUNK];
    uint16_t used = 0;
    for (uint16_t i = 0; i < length; i++) {
        if (text[i] == '\n')
            chunk[used++] = '\r';
        chunk[used++] = text[i];
        if (used >= WRITE_CHUNK - 1) {  // the next LF's CR LF must still fit
            if (!write_bytes(chunk, used))
                return -1;
            used = 0;
        }
    }
    if (used > 0 && !write_bytes(chunk, used))
        return -1;
    return (int16_t)length;
}
