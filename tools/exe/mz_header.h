// The MS-DOS EXE ("MZ") header and relocation table.
#ifndef TOOLS_EXE_MZ_HEADER_H
#define TOOLS_EXE_MZ_HEADER_H

#include <cstdint>
#include <vector>

#include "load_module.h"

// The whole .EXE file: header, relocation table, padding, load module.
std::vector<uint8_t> write_exe(const LoadModule &module);

#endif
