/*
 * Ends the process when the watched X11 window or its connection is gone. watch_display() puts two
 * Xlib error handlers in front of SDL's and turns on window system events for
 * check_display_event() to look at; each of these paths leads to end().
 */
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
XIOErrorHandler sdl_io_error_handler = nullptr;

// Async-signal-safe, and calls nothing of Xlib's: it may run inside it.
[[noreturn]] void end(const char *why) {
    static const char prefix[] = "dusk: ";
    static const char suffix[] = "; the PC is switched off\n";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, why, std::strlen(why));
    ignored = write(STDERR_FILENO, suffix, sizeof suffix - 1);
    (void)ignored;
    // _exit() runs no exit handlers and flushes no stdio buffers, either of which could call into
    // Xlib or block inside a signal handler.
    _exit(EXIT_DISPLAY_LOST);
}

const char CONNECTION_LOST[] = "the connection to the X server was lost";

int on_io_error(Display *) { end(CONNECTION_LOST); }

// A request on the window when it is no longer there; any other error goes to
// SDL's handler as before.
int on_error(Display *display, XErrorEvent *e) {
    const bool gone = e->error_code == BadWindow || e->error_code == BadDrawable;
    // An error about another resource, say a pixmap already freed, is not taken for the loss of
    // the window.
    if (gone && e->resourceid == watched) end("the window was destroyed");
    return sdl_error_handler ? sdl_error_handler(display, e) : 0;
}

}  // namespace

void watch_display(SDL_Window *window) {
    SDL_SysWMinfo info;
    // SDL does not fill info unless the version the program was built with is set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    sdl_error_handler = XSetErrorHandler(on_error);
    sdl_io_error_handler = XSetIOErrorHandler(on_io_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for DestroyNotify
}

void stop_watching_display() {
    // Nothing was replaced if watch_display() returned early, or it was already put back.
    if (!watched) return;
    watched = 0;
    XSetErrorHandler(sdl_error_handler);
    XSetIOErrorHandler(sdl_io_error_handler);
}

void check_display_event(const SDL_Event &e) {
    if (e.type != SDL_SYSWMEVENT || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent &x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) end("the window was destroyed");
}

void display_connection_lost() { end(CONNECTION_LOST); }

}  // namespace host
