// Writes the probe's stored screens: one menu-sized and three large ones, so
// that the last starts more than 64 KB into the program.
// Every cell is white on blue; characters run through the alphabet by row.
#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    const char *names[] = {"probe_a", "probe_b", "probe_c", "probe_d"};
    const unsigned sizes[] = {4160, 32000, 24000, 24000};
    if (argc != 2)
        return 2;
    for (int k = 0; k < 4; k++) {
        std::string path = std::string(argv[1]) + "/" + names[k] + ".bin";
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return 1;
        for (unsigned i = 0; i < sizes[k]; i += 2) {
            std::fputc('A' + (i / 160 + k) % 26, f);
            std::fputc(0x1F, f);
        }
        std::fclose(f);
    }
    return 0;
}
