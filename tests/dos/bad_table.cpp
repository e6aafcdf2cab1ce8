// A table that truncates far references to 16 bits is no constant initialiser:
// g++ fills it at start-up through a hidden constructor that never runs on
// DOS. The packer must refuse the program.
#include "pc/pc.h"

extern const uint8_t probe_a_image[];
extern const uint16_t truncated_table[];
const uint16_t truncated_table[] = {(uint16_t)(far_ref)probe_a_image};

int pc_main(void)
{
    return truncated_table[0];
}
