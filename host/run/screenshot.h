// The screenshot key of both front ends: F12, which the program does not read,
// is never passed on; it writes the frame on show as the emulated PC's own
// 720x400 picture, a PNG in the current folder named for the date and time.
#ifndef HOST_RUN_SCREENSHOT_H
#define HOST_RUN_SCREENSHOT_H

#include <cstdint>
#include <ctime>
#include <string>

#include "host/keys/keys.h"
#include "pc/emu/machine.h"

namespace host {

inline bool is_screenshot_key(const key_info *key) {
    static const key_info *const F12 = find_key("f12");
    return key && key == F12;
}

// How long a front end shows where the picture went: three seconds of frames.
constexpr uint64_t SCREENSHOT_NOTICE_FRAMES = 210;

// Writes the picture of `frame` as dusk-YYYYMMDD-HHMMSS.png for the local time
// `when` (-2, -3... after it when that name is taken; nothing is overwritten).
// Returns what to tell the user: "saved NAME", or why nothing was saved.
std::string save_screenshot(const emu::Frame &frame, std::time_t when);

}  // namespace host

#endif
