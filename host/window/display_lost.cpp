#include "display_lost.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

#include "host/run/exit_status.h"

namespace host {

namespace {

Window watched = 0;
XErrorHandler sdl_error_handler = nullptr;

// Async-signal-safe, and calls nothing of Xlib's: it may run inside it.
[[noreturn]] void end(const char *why) {
    static const char prefix[] = "dusk: ";
    static const char suffix[] = "; the PC is switched off\n";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, why, std::strlen(why));
    ignored = write(STDERR_FILENO, suffix, sizeof suffix - 1);
    (void)ignored;
    _exit(EXIT_DISPLAY_LOST);
}

int on_io_error(Display *) { end("the connection to the X server was lost"); }

// A request on a window that is no longer there; any other error goes to
// SDL's handler as before.
int on_error(Display *display, XErrorEvent *e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) end("the window was destroyed");
    return sdl_error_handler ? sdl_error_handler(display, e) : 0;
}

}  // namespace

void watch_display(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    sdl_error_handler = XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for DestroyNotify
}

void check_display_event(const SDL_Event &e) {
    if (e.type != SDL_SYSWMEVENT || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent &x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) end("the window was destroyed");
}

}  // namespace host
