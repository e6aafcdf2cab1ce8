// Writes the tests' picture in every format, one folder a format, as the
// fuzzers' seeds: write-art-seeds DIR (DIR/ans/picture.ans, DIR/xbin/...).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures.h"

using namespace art_fixtures;

// Encodes the shared picture in memory first, then writes each result below the folder given as
// the argument, making subfolders as needed and replacing files of the same name. It stops at the
// first file that fails, leaving earlier ones in place, and returns 1; a wrong argument count
// returns 2.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-art-seeds DIR\n");
        return 2;
    }
    const std::vector<uint8_t> cells = picture_cells();
    // 256 glyphs of 16 rows, all alike: 0x3C sets the middle four pixels.
    const std::string font(256 * 16, '\x3c');
    const std::pair<const char *, std::string> seeds[] = {
        {"ansi/picture.ans", ans_file(cells)},
        {"binary/picture.bin", bin_file(cells, 0x01 | 0x02)},
        {"xbin/picture.xb", xbin_file(cells, font, false)},
        {"xbin/compressed.xb", xbin_file(cells, font, true)},
        {"artworx/picture.adf", adf_file(cells, font)},
        {"icedraw/picture.idf", idf_file(cells, font)},
        {"pcboard/picture.pcb", pcb_file(cells)},
        {"tundra/picture.tnd", tnd_file(cells)},
        {"text/picture.txt", std::string(80, 'x') + "\r\nfrost\tice\x1a" + sauce(1, 0, 80, 2)},
    };
    for (const auto &[name, bytes] : seeds) {
        const std::filesystem::path path = std::filesystem::path(argv[1]) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        // A file that could not be opened also fails here, since writing to it sets the stream's
        // error state.
        if (!out.write(bytes.data(), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "write-art-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
