// Whether the window's display has a GPU for SDL's renderer, asked without
// opening one: a renderer on a display without one is a software rasteriser
// (llvmpipe under Xvfb or VNC), which costs more than drawing the picture
// ourselves and holds tens of megabytes of driver for nothing.
#ifndef HOST_WINDOW_GPU_PROBE_H
#define HOST_WINDOW_GPU_PROBE_H

#include <SDL2/SDL.h>

namespace host {

// On X11: the server offers direct rendering (DRI3 or DRI2), which Xvfb and
// VNC servers do not. Elsewhere: true, left to the renderer's own report.
bool display_has_gpu(SDL_Window *window);

}  // namespace host

#endif
