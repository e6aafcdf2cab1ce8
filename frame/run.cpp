// The entry point: the run sequence, which takes the machine's resources in one
// order and gives them back in the reverse one.
#include "display/display.h"
#include "frame/keyboard.h"
#include "frame/run.h"
#include "menu/menu.h"
#include "menu/page_table.h"
#include "pc/pc.h"

// One text-mode write of the pack's sign-off; its count of characters (18 for
// the shipped pack's, or -1) is the exit status.
static int sign_off(void)
{
    return pc_write_stdout(pack->sign_off, pack->sign_off_length);
}

void start_afresh(void)
{
    pack = pc_pack();
    clear_key_down();
    forget_keyboard_hook();
    reset_menu();
}

int pc_main(void)
{
    start_afresh();
    install_keyboard();
    ensure_text_mode();
    set_cursor_shape(CURSOR_HIDDEN_START, CURSOR_HIDDEN_END);
    menu_loop();
    clear_screen();
    set_cursor_shape(CURSOR_UNDERLINE_START, CURSOR_UNDERLINE_END);
    set_text_mode();
    remove_keyboard();
    return sign_off();
}
