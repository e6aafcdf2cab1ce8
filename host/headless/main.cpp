// The headless runner of the viewer: the system's pc_main on the emulated PC.
#include "host/headless/headless.h"
#include "pc/pc.h"

int main(int argc, char **argv) { return headless_main(argc, argv, pc_main); }
