// The pack as the scene ships one: a ZIP of its DOS program, its art files as
// they are (SAUCE and all) and a FILE_ID.DIZ made from its description.
#ifndef TOOLS_PACK_SCENE_ZIP_H
#define TOOLS_PACK_SCENE_ZIP_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/pack/pack_folder.h"

namespace pack {

struct ZipEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The FILE_ID.DIZ lines: at most 10 of at most 45 characters, as BBS lists show them.
std::string file_id_diz(const FolderPack &pack, const std::string &exe_name);

// The ZIP's bytes, or false with libarchive's reason.
bool write_zip(const std::vector<ZipEntry> &entries, std::vector<uint8_t> &zip, std::string &error);

}  // namespace pack

#endif
