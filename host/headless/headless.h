// The headless runner: runs a program on the emulated PC in virtual time under
// a key script and writes what it did (trace, pictures, standard output).
#ifndef HOST_HEADLESS_HEADLESS_H
#define HOST_HEADLESS_HEADLESS_H

namespace host {

// Exit statuses of the runner itself; otherwise it exits with the program's.
constexpr int EXIT_REFUSED = 2;     // bad options or script, or an output that cannot be written
constexpr int EXIT_RUN_ENDED = 124; // the run ended (script end, frame limit, reboot) before the program

}  // namespace host

struct pack_table;

// Parses the options and the key script, runs entry on the emulated PC with
// the pack given (none: the one compiled into the program) and returns the
// exit status (see --help).
int headless_main(int argc, char **argv, int (*entry)(), const pack_table *pack = nullptr);

#endif
