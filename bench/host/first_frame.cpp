// A command to its window's first frame, as a user meets it: the clock starts
// as the command is run, the window is found when the X server maps it, and
// its pixels are read back from the X server until enough are not black: the
// viewer's first frame (a list, a page) has its heading or its art in it, far
// more than the cursor of the blank screen before it lights.
//   first_frame RUNS COMMAND ARG...   runs COMMAND RUNS times, each ended by
//                                      SIGTERM once its frame is seen
// Prints one line: min, median and max in ms, and the mean time between two
// reads of the window (the figure's resolution).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr Ms GIVE_UP{10000};  // a command with no frame within this is a failed run
constexpr long LIT_PIXELS = 1000;  // a cursor at any scale lights fewer

struct Run {
    double ms = -1;
    double read_ms = 0;  // the mean time between two reads of the window
};

// A read of a window not yet viewable, or gone, fails and is tried again.
int ignore_error(Display *, XErrorEvent *) { return 0; }

// The window the X server maps next under the root, or None by the deadline.
Window mapped_window(Display *display, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) return event.xmap.window;
        }
        usleep(200);
    }
    return None;
}

bool shows_something(Display *display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    XImage *image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    long lit = 0;
    for (int y = 0; y < image->height && lit < LIT_PIXELS; y++)
        for (int x = 0; x < image->width && lit < LIT_PIXELS; x++) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit >= LIT_PIXELS;
}

Run run_once(Display *display, char **command) {
    Run run;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // What the command says is not this program's line.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(GIVE_UP);
    const Window window = mapped_window(display, deadline);
    int reads = 0;
    Clock::time_point seen{};
    const Clock::time_point mapped = Clock::now();
    while (window != None && Clock::now() < deadline) {
        ++reads;
        if (shows_something(display, window)) {
            seen = Clock::now();
            break;
        }
    }
    if (seen != Clock::time_point{}) {
        run.ms = Ms(seen - start).count();
        run.read_ms = Ms(seen - mapped).count() / reads;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XSync(display, True);  // the ended window's events are not the next run's
    return run;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame RUNS COMMAND ARG...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display *display = XOpenDisplay(nullptr);
    if (!display || runs < 1) {
        std::fprintf(stderr, "first_frame: %s\n", display ? "RUNS must be 1 or more" : "no X display");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<double> ms;
    double read_ms = 0;
    for (int i = 0; i < runs; i++) {
        const Run run = run_once(display, argv + 2);
        if (run.ms < 0) {
            std::fprintf(stderr, "first_frame: run %d showed no frame within %.0f ms\n", i + 1, GIVE_UP.count());
            return 1;
        }
        ms.push_back(run.ms);
        read_ms += run.read_ms;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("min %.1f ms, median %.1f ms, max %.1f ms (%d runs; a read of the window every %.1f ms)\n", ms.front(),
                ms[ms.size() / 2], ms.back(), runs, read_ms / runs);
    XCloseDisplay(display);
    return 0;
}
