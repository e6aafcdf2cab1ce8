// The run sequence's first step, which the tests' own entries take too.
#ifndef FRAME_RUN_H
#define FRAME_RUN_H

// The system's state as a fresh load has it: no key held, nothing hooked, the
// menu and the pulse at their start. Every run starts with it, so that a
// second run in the same process (the web page's Start again after a
// switch-off) is a run like the first.
void start_afresh(void);

#endif
