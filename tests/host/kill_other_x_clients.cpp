// Kills, with XKillClient, every X client of a process but the one that owns a
// window: the connections a program holds beside its window's.
// usage: kill_other_x_clients PID WINDOW
// Prints how many it killed; status 1 where there was none to kill.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The process of a client, or -1 where the server does not know it.
pid_t pid_of(Display *display, XID client) {
    XResClientIdSpec asked{client, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue *ids = nullptr;
    pid_t pid = -1;
    if (XResQueryClientIds(display, 1, &asked, &count, &ids) != Success) return pid;
    for (long i = 0; i < count; ++i)
        if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
    return pid;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kill_other_x_clients PID WINDOW\n");
        return 2;
    }
    const pid_t pid = pid_t(std::strtol(argv[1], nullptr, 0));
    const XID window = XID(std::strtoul(argv[2], nullptr, 0));
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kill_other_x_clients: no X display\n");
        return 2;
    }
    int count = 0;
    XResClient *clients = nullptr;
    if (!XResQueryClients(display, &count, &clients)) {
        std::fprintf(stderr, "kill_other_x_clients: no X-Resource extension\n");
        return 2;
    }
    int killed = 0;
    for (int i = 0; i < count; ++i) {
        const XResClient &c = clients[i];
        // Base 0 is the server's own, and as a client asked for, all clients.
        const bool owns_window = (window & ~c.resource_mask) == c.resource_base;
        if (c.resource_base == 0 || owns_window || pid_of(display, c.resource_base) != pid) continue;
        XKillClient(display, c.resource_base);
        ++killed;
    }
    XFree(clients);
    XCloseDisplay(display);  // sends the kills
    std::printf("%d\n", killed);
    return killed ? 0 : 1;
}
