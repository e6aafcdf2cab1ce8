// SDL's keys (USB HID usages, SDL_Scancode) as the PC keyboard's set-1 codes.
#ifndef HOST_WINDOW_SDL_KEYMAP_H
#define HOST_WINDOW_SDL_KEYMAP_H

#include <SDL2/SDL_scancode.h>

#include "host/run/set1.h"

namespace host {

// The set-1 key of an SDL scancode; an invalid key for those a PC keyboard
// does not have. Grey keys carry the 0xE0 prefix; the keypad keys keep their
// own codes whatever NumLock says, since the keyboard knows nothing of it.
Set1Key sdl_to_set1(SDL_Scancode scancode);

}  // namespace host

#endif
