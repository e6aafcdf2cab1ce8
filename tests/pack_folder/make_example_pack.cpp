// Writes the example pack's folder, for the command-line tests and the docs.
// Usage: make-example-pack FOLDER (made if missing)
#include <cstdio>
#include <filesystem>

#include "example_pack.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-example-pack FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "make-example-pack: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    example_pack::write(argv[1]);
    return 0;
}
