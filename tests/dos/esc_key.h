// The test programs' keyboard hook: vector 9 takes every key, and only Esc
// is recorded, until the hook is removed.
#ifndef TESTS_DOS_ESC_KEY_H
#define TESTS_DOS_ESC_KEY_H

void hook_keyboard(void);
// Returns once Esc has been pressed and released.
void wait_for_esc(void);
void unhook_keyboard(void);

#endif
