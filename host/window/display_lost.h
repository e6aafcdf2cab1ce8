// The window taken away under the program: destroyed by another client
// (xdotool windowclose), its X connection or another of the program's to its
// server killed (xkill), or the X server ended. Each ends the process at once
// with EXIT_DISPLAY_LOST and one line on standard error, instead of Xlib's
// report and exit(1), which is the status of a window that could not be set
// up. The PC is switched off with it: no sign-off is written.
#ifndef HOST_WINDOW_DISPLAY_LOST_H
#define HOST_WINDOW_DISPLAY_LOST_H

#include <SDL2/SDL.h>

namespace host {

// Watches the window's display from now on; nothing on a display other than X11.
void watch_display(SDL_Window *window);
// The program itself is about to destroy the window: Xlib's errors go back to SDL.
void stop_watching_display();
// Ends the process if e says the window is gone.
void check_display_event(const SDL_Event &e);
// Ends the process: another connection of the program's to the window's X
// server is lost. Async-signal-safe; calls nothing of Xlib's or libxcb's.
[[noreturn]] void display_connection_lost();

// The program's other connections to the window's X server, as watch_display
// found them (SDL's own beside the window's, a presenter's): sockets with the
// window's connection's peer. An idle one's end is seen by no one else, so
// the window's wait watches them all for it. Returns how many, at most max.
constexpr int MAX_OTHER_CONNECTIONS = 8;
int other_display_connections(int fds[], int max);

}  // namespace host

#endif
