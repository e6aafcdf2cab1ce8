// The program's data as the emulated PC sees it: a far reference is a plain
// address, and the pack is the one the front end gave, or the one compiled
// into the program. Neither call costs time or reaches a device. Apart from
// the machine's other calls, since only a program with a pack links these.
#include "machine.h"
#include "pc/pack.h"

far_ref pc_far_add(far_ref ref, uint32_t bytes) { return ref + bytes; }

const struct pack_table *pc_pack(void)
{
    const pack_table *given = emu::running_pack();
    return given ? given : &compiled_pack;
}
