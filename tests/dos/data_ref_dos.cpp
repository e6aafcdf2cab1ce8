/*
 * Packs DS above the 16-bit offset: 1234h and 0010h give 12340010h.
 */
#include "tests/dos/data_ref.h"

far_ref data_ref(const void *data)
{
    uint16_t ds;
    __asm__("movw %%ds, %w0" : "=r"(ds));
    return (far_ref)((uint32_t)ds << 16 | (uint16_t)(uintptr_t)data);
}
