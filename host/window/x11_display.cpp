/*
 * Answers questions about an SDL window's X11 side. The queries built on x11_display fetch the
 * display afresh on each call and keep no state; when it is null they return a fixed answer
 * instead: true, -1 or false. The window manager check reads one property through checked_window,
 * first on the root window, then on the window named there.
 */
#include "x11_display.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host {

namespace {

const char *const DIRECT_RENDERING[] = {"DRI3", "DRI2"};
const char *const WM_CHECK = "_NET_SUPPORTING_WM_CHECK";

// The X display of an X11 window; null elsewhere.
Display *x11_display(SDL_Window *window, SDL_SysWMinfo &info) {
    return x11_window(window, info) ? info.info.x11.display : nullptr;
}

// The window that `on`'s WM_CHECK property names; None without one.
Window checked_window(Display *display, Window on, Atom check) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    Window named = None;
    // Asks for at most one 32-bit item. Xlib returns format 32 data as an array of C longs, the
    // size of Window, so the cast reads one whole id.
    if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && items == 1)
        named = *reinterpret_cast<Window *>(data);
    if (data) XFree(data);
    return named;
}

}  // namespace

bool x11_window(SDL_Window *window, SDL_SysWMinfo &info) {
    // SDL checks this version to know the caller's struct layout, so it must be set first.
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

bool display_has_gpu(SDL_Window *window) {
    SDL_SysWMinfo info;
    Display *display = x11_display(window, info);
    if (!display) return true;
    int opcode, event, error;
    for (const char *extension : DIRECT_RENDERING)
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    return false;
}

bool window_manager_runs(SDL_Window *window) {
    SDL_SysWMinfo info;
    Display *display = x11_display(window, info);
    if (!display) return true;
    // True looks the atom up without creating it; None means no client has ever named the
    // property.
    const Atom check = XInternAtom(display, WM_CHECK, True);
    if (check == None) return false;
    // The manager's own window names itself: a stale property left by one
    // that has gone does not.
    const Window manager = checked_window(display, DefaultRootWindow(display), check);
    return manager != None && checked_window(display, manager, check) == manager;
}

int display_connection(SDL_Window *window) {
    SDL_SysWMinfo info;
    Display *display = x11_display(window, info);
    return display ? ConnectionNumber(display) : -1;
}

bool display_events_read(SDL_Window *window) {
    SDL_SysWMinfo info;
    Display *display = x11_display(window, info);
    // QueuedAlready counts only Xlib's own queue, without reading the connection or flushing
    // output.
    return display && XEventsQueued(display, QueuedAlready) > 0;
}

}  // namespace host
