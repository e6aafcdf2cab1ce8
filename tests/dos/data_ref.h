// The test programs' own data as a far reference, for a BIOS call that reads
// a table from ES:BP: DS and the offset on the real PC, the address on the
// emulated one (data_ref_dos.cpp, data_ref_emu.cpp).
#ifndef TESTS_DOS_DATA_REF_H
#define TESTS_DOS_DATA_REF_H

#include "pc/pc.h"

far_ref data_ref(const void *data);

#endif
