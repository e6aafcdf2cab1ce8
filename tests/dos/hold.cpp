// Holds the screen as the program before it left it, cursor and all, until
// Esc is pressed and released: the picture test runs it after the viewer so
// that DOSBox's screenshot shows the screen the viewer's exit left.
#include "pc/pc.h"
#include "tests/dos/esc_key.h"

int pc_main(void)
{
    hook_keyboard();
    wait_for_esc();
    unhook_keyboard();
    return 0;
}
