// The menu: the main loop, the selection and the shared key-repeat count.
#ifndef MENU_MENU_H
#define MENU_MENU_H

#include <stdint.h>

#include "pc/pack.h"

// Frames to skip key handling after an action: a held key acts every 8 frames.
const uint8_t REPEAT_FRAMES = 7;

// Frames in which key handling is skipped; shared by the menu and the long-page viewer.
extern uint8_t repeat_delay;
// The selected label of the pack.
extern uint8_t selection;

// The key-repeat count and the pulse as a run starts them.
void reset_menu(void);
// Runs the menu until Esc has been pressed and released; on a pack of a page
// alone, shows that page until it is closed.
void menu_loop(void);
// The menu's screen a label stands on: its row over 25.
uint8_t label_screen(const pack_label &label);
// Waits for a retrace, then shows the menu's screen the selected label stands on.
void show_menu_screen(void);
// Repaints the selected item unselected, selects n (showing its screen when it
// stands on another), paints it, holds keys back.
void move_selection(uint8_t n);
// Paints the run of the selected label in attr.
void paint_selection(uint8_t attr);

#endif
