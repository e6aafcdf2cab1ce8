// The pack on the real PC: the one the build linked into the program.
#include "pc/pack.h"

// Called once, by the run sequence.
const struct pack_table *pc_pack(void)
{
    return &compiled_pack;
}
