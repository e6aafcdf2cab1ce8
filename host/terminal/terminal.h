// The emulated PC in the terminal it was started from.
#ifndef HOST_TERMINAL_TERMINAL_H
#define HOST_TERMINAL_TERMINAL_H

#include "host/run/options.h"

struct pack_table;

namespace host {

// Runs the program in this terminal, on the pack given (none: the one
// compiled in), and returns the process's exit status.
int run_terminal(const Options &options, const pack_table *pack = nullptr);

}  // namespace host

#endif
