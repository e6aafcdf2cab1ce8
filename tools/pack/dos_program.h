// A pack's DOS program, made without a compiler: the prebuilt viewer
// (PACKVIEW.EXE) with the pack's table and images appended to its image and
// their far references added to its relocation table.
#ifndef TOOLS_PACK_DOS_PROGRAM_H
#define TOOLS_PACK_DOS_PROGRAM_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/pack/pack_folder.h"

namespace pack {

struct DosProgram {
    std::vector<uint8_t> exe;
    size_t load_image_bytes = 0;  // what DOS loads: the viewer and the pack
};

// The program, or false with the reason: a viewer that is not the one the
// project builds, a table that does not fit in the viewer's segment, a load
// image over DOS_LOAD_IMAGE_MAX.
bool make_dos_program(const FolderPack &pack, const std::vector<uint8_t> &viewer, DosProgram &program,
                      std::string &error);

}  // namespace pack

#endif
