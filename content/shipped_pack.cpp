// The shipped pack's table, the one compiled into both builds by default.
#define PACK_DESCRIPTION "menu/page_table.def"
#define PACK_SYMBOL compiled_pack
#include "content/pack_table.inc"
