// The headless runner on the small pack, as a front end hands the machine a
// pack of its own: the emulated PC's pictures of it for the DOSBox test.
#include "host/headless/headless.h"
#include "pc/pc.h"
#include "tests/pack/small_pack.h"

int main(int argc, char **argv) { return headless_main(argc, argv, pc_main, &small_pack); }
