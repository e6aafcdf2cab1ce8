// Writes the probe's stored screens. Every cell is white on blue; characters
// run through the alphabet by row.
#include <cstdio>
#include <string>

#include "tests/dos/probe_screens.h"

static const unsigned ROW_BYTES = 160;
static const int WHITE_ON_BLUE = 0x1F;

int main(int argc, char **argv)
{
    const char *names[PROBE_SCREEN_COUNT] = {"probe_a", "probe_b", "probe_c", "probe_d"};
    if (argc != 2)
        return 2;
    for (int k = 0; k < PROBE_SCREEN_COUNT; k++) {
        std::string path = std::string(argv[1]) + "/" + names[k] + ".bin";
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return 1;
        for (unsigned i = 0; i < PROBE_SCREEN_BYTES[k]; i += 2) {
            std::fputc('A' + (i / ROW_BYTES + k) % 26, f);
            std::fputc(WHITE_ON_BLUE, f);
        }
        std::fclose(f);
    }
    return 0;
}
