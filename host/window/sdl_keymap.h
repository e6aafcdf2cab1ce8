// SDL's keys (USB HID usages, SDL_Scancode) as the PC keyboard's keys.
#ifndef HOST_WINDOW_SDL_KEYMAP_H
#define HOST_WINDOW_SDL_KEYMAP_H

#include <SDL2/SDL_scancode.h>

#include "host/keys/keys.h"

namespace host {

// The PC key of an SDL scancode, or null for those a PC keyboard does not
// have. The grey keys are the grey keys (0xE0 codes); the keypad keys keep
// their own codes whatever NumLock says, since the keyboard knows nothing of it.
const key_info *sdl_to_key(SDL_Scancode scancode);

}  // namespace host

#endif
