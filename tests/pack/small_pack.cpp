// The small pack's table: small_pack on the host, beside the shipped one;
// compiled_pack in its own DOS program (PACK_SYMBOL given by the build).
#define PACK_DESCRIPTION "tests/pack/small_pack.def"
#include "content/pack_table.inc"
