// The MS-DOS EXE ("MZ") header and relocation table.
#ifndef TOOLS_EXE_MZ_HEADER_H
#define TOOLS_EXE_MZ_HEADER_H

#include <cstdint>
#include <vector>

#include "load_module.h"

// The whole .EXE file: header, relocation table, padding, load module.
std::vector<uint8_t> write_exe(const LoadModule &module);

// The load module of an .EXE that write_exe wrote: its image, relocations and
// start registers. Throws std::runtime_error naming the fault.
LoadModule read_exe(const std::vector<uint8_t> &exe);

#endif
