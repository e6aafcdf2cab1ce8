/*
 * Answers from the X server's list of extensions, where either name is enough; a window SDL cannot
 * describe counts as having a GPU, like one outside X11.
 */
#include "gpu_probe.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace host {

namespace {

const char *const DIRECT_RENDERING[] = {"DRI3", "DRI2"};

}  // namespace

bool display_has_gpu(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    int opcode, event, error;
    for (const char *extension : DIRECT_RENDERING)
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    return false;
}

}  // namespace host
