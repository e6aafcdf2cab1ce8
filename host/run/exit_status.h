// Exit statuses of the host program besides the program's own (18 after a
// normal run). Each way the emulated PC can be switched off has its own.
#ifndef HOST_RUN_EXIT_STATUS_H
#define HOST_RUN_EXIT_STATUS_H

namespace host {

constexpr int EXIT_START_FAILED = 1;   // no window or no terminal could be set up
constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int EXIT_POWER_OFF = 3;      // the power-off key, or the window closed
constexpr int EXIT_DISPLAY_LOST = 4;   // the window or the X server went away under the program
constexpr int EXIT_SIGNAL_BASE = 128;  // the window: 128 + the signal: 129 SIGHUP, 130 SIGINT, 143 SIGTERM
constexpr int EXIT_OUTPUT_FAILED = 255;  // the sign-off could not be written (the program's own rule)

}  // namespace host

#endif
