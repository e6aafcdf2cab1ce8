// The emulated PC in the terminal it was started from.
#ifndef HOST_TERMINAL_TERMINAL_H
#define HOST_TERMINAL_TERMINAL_H

#include "host/run/options.h"

namespace host {

// Runs the program in this terminal and returns the process's exit status.
int run_terminal(const Options &options);

}  // namespace host

#endif
