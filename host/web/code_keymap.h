// The page's keys (KeyboardEvent.code, the key's physical position) as the PC
// keyboard's keys.
#ifndef HOST_WEB_CODE_KEYMAP_H
#define HOST_WEB_CODE_KEYMAP_H

#include "host/keys/keys.h"

namespace host {

// The PC key at the place of `code` ("ArrowDown", "KeyA", "Numpad8"...), or
// null for those a PC keyboard does not have. The arrows and the block above
// them are the grey keys (0xE0 codes); the keypad keeps its own codes whatever
// NumLock says, since the keyboard knows nothing of it.
const key_info *code_to_key(const char *code);

}  // namespace host

#endif
