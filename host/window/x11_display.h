// What the window asks the X server itself, where SDL does not say: whether
// the display has a GPU for SDL's renderer, whether a window manager runs, and
// the connection's descriptor and the events read in from it, for a wait on
// it beside others; and the X display and window that SDL's window is, for
// the presenter that hands the server the picture itself.
#ifndef HOST_WINDOW_X11_DISPLAY_H
#define HOST_WINDOW_X11_DISPLAY_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace host {

// Asked without opening a renderer: a renderer on a display without a GPU is
// a software rasteriser (llvmpipe under Xvfb or VNC), which costs more than
// drawing the picture ourselves and holds tens of megabytes of driver for
// nothing. On X11: the server offers direct rendering (DRI3 or DRI2), which
// Xvfb and VNC servers do not. Elsewhere: true, left to the renderer's report.
bool display_has_gpu(SDL_Window *window);

// The window's X display and window in info.info.x11; false when it is not on X11.
bool x11_window(SDL_Window *window, SDL_SysWMinfo &info);

// On X11: a window manager that follows the EWMH (which SDL's fullscreen
// asks) runs. Elsewhere: true.
bool window_manager_runs(SDL_Window *window);

// On X11: the descriptor of the connection to the X server, readable when it
// has sent something. Elsewhere: -1.
int display_connection(SDL_Window *window);

// On X11: events that Xlib has read in from the connection and SDL has not
// taken, which leave the descriptor quiet. Elsewhere: false.
bool display_events_read(SDL_Window *window);

}  // namespace host

#endif
