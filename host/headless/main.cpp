// The headless runner of the viewer: the system's pc_main on the emulated PC.
#include "common/start/standard_descriptors.h"
#include "host/headless/headless.h"
#include "pc/pc.h"

int main(int argc, char **argv) {
    common::fill_closed_standard_descriptors();
    return headless_main(argc, argv, pc_main);
}
