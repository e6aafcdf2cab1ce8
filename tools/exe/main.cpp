// dusk-exe: packs a real-mode program linked by our linker script into an
// MS-DOS .EXE.  Usage: dusk-exe <program.elf> <PROGRAM.EXE>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "load_module.h"
#include "mz_header.h"

// Exits with 2 for wrong usage, 1 when reading, converting or writing fails, and 0 on success.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dusk-exe <program.elf> <PROGRAM.EXE>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read the ELF file");
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> exe = write_exe(read_load_module(elf));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(exe.data()), (std::streamsize)exe.size());
        if (!out)
            throw std::runtime_error("cannot write the EXE file");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dusk-exe: %s: %s\n", argv[1], e.what());
        // Leaves no partial EXE behind for a later build step to pick up. It runs on every
        // failure, so an EXE from an earlier run goes too, even if the input could not be opened.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
