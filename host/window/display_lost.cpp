/*
 * Ends the process with one line on standard error once the watched X11 window, or a connection to
 * its server, is gone. watch_display records the window, puts two Xlib handlers in and lists the
 * sibling sockets; a loss then arrives through a handler, a DestroyNotify given to
 * check_display_event, or a call of display_connection_lost, and each path finishes in end. The
 * watch has to be stopped before the program destroys the window itself, or that would count as a
 * loss too.
 */
#include "display_lost.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/run/exit_status.h"

namespace host {

namespace {

Window watched = 0;
XErrorHandler sdl_error_handler = nullptr;
XIOErrorHandler sdl_io_error_handler = nullptr;
int others[MAX_OTHER_CONNECTIONS];
int other_count = 0;

// Async-signal-safe, and calls nothing of Xlib's: it may run inside it.
[[noreturn]] void end(const char *why) {
    static const char prefix[] = "dusk: ";
    static const char suffix[] = "; the PC is switched off\n";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, why, std::strlen(why));
    ignored = write(STDERR_FILENO, suffix, sizeof suffix - 1);
    (void)ignored;
    // _exit runs no atexit handlers or destructors, which could call back into Xlib from inside
    // its own handler.
    _exit(EXIT_DISPLAY_LOST);
}

const char CONNECTION_LOST[] = "the connection to the X server was lost";

// Xlib by default exits the process itself if this handler returns, so end must not.
int on_io_error(Display *) { end(CONNECTION_LOST); }

// A request on the window when it is no longer there; any other error goes to
// SDL's handler as before.
int on_error(Display *display, XErrorEvent *e) {
    const bool gone = e->error_code == BadWindow || e->error_code == BadDrawable;
    if (gone && e->resourceid == watched) end("the window was destroyed");
    return sdl_error_handler ? sdl_error_handler(display, e) : 0;
}

bool peer_of(int fd, sockaddr_storage &peer, socklen_t &length) {
    struct stat status;
    length = sizeof peer;
    return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode) &&
           getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0;
}

// The open descriptors, from the process's own list of them, that are
// sockets connected where the window's connection is.
void find_other_connections(int window_fd) {
    other_count = 0;
    sockaddr_storage window_peer, peer;
    socklen_t window_length, length;
    if (!peer_of(window_fd, window_peer, window_length)) return;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (const dirent *entry = readdir(dir)) {
        if (other_count == MAX_OTHER_CONNECTIONS) break;
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips . and .., which have no digits, the window's own socket, and the descriptor this
        // listing itself opened.
        if (end == entry->d_name || *end || fd == window_fd || fd == dirfd(dir)) continue;
        // The lengths are compared first because only the bytes getpeername filled in mean
        // anything.
        if (peer_of(int(fd), peer, length) && length == window_length && !std::memcmp(&peer, &window_peer, length))
            others[other_count++] = int(fd);
    }
    closedir(dir);
}

}  // namespace

void watch_display(SDL_Window *window) {
    SDL_SysWMinfo info;
    // SDL fills info in only for a caller that states its version first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    // The previous handlers are kept for on_error to pass errors on to and for the stop to
    // restore; a second watch needs a stop before it, or it would save our own.
    sdl_error_handler = XSetErrorHandler(on_error);
    sdl_io_error_handler = XSetIOErrorHandler(on_io_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for DestroyNotify
    find_other_connections(ConnectionNumber(info.info.x11.display));
}

int other_display_connections(int fds[], int max) {
    const int count = other_count < max ? other_count : max;
    std::copy(others, others + count, fds);
    return count;
}

void stop_watching_display() {
    // Before any watch the saved handlers are null, and setting those would install Xlib's
    // defaults.
    if (!watched) return;
    watched = 0;
    other_count = 0;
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
