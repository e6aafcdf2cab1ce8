// A real-mode program as the EXE packer sees it: the bytes DOS loads, the
// segment words DOS must relocate, and the start registers.
#ifndef TOOLS_EXE_LOAD_MODULE_H
#define TOOLS_EXE_LOAD_MODULE_H

#include <cstdint>
#include <string>
#include <vector>

struct LoadModule {
    std::vector<uint8_t> image;        // from image offset 0, as loaded
    uint32_t memory_size = 0;          // image plus uninitialised memory after it
    std::vector<uint32_t> fixups;      // image offsets of segment words, ascending
    uint16_t entry = 0;                // IP; CS is the load segment
    uint16_t stack_top = 0;            // SP; SS is the load segment
};

// Reads an i386 ELF executable linked at 0 with --emit-relocs by our linker
// script. Throws std::runtime_error naming the fault.
LoadModule read_load_module(const std::vector<uint8_t> &elf);

#endif
