/*
 * Keeps the held keys in a list without duplicates and answers with views into the key table's own
 * bytes, so nothing is copied.
 */
#include "held_keys.h"

#include <algorithm>

namespace host {

KeyBytes HeldKeys::press(const key_info *key) {
    // A repeat is already listed, so one release clears it.
    if (std::find(held_.begin(), held_.end(), key) == held_.end()) held_.push_back(key);
    return {key->make, key->make_length};
}

KeyBytes HeldKeys::release(const key_info *key) {
    auto it = std::find(held_.begin(), held_.end(), key);
    if (it == held_.end()) return {};  // its press went elsewhere
    held_.erase(it);
    return {key->break_codes, key->break_length};
}

}  // namespace host
