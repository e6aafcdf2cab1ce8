// The power-off key of both front ends: Ctrl and F9, as DOSBox has it. Neither
// the program nor the PC's BIOS reads F9, and it is never passed on.
#ifndef HOST_RUN_POWER_KEY_H
#define HOST_RUN_POWER_KEY_H

#include "host/keys/keys.h"

namespace host {

inline bool is_power_off_key(const key_info *key, bool ctrl) {
    static const key_info *const F9 = find_key("f9");
    return ctrl && key && key == F9;
}

}  // namespace host

#endif
