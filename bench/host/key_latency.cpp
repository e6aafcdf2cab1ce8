// Key to the first changed pixel, as a user meets it: each key is pressed
// through the X server (XTest) into the focused window at a random moment, so
// every phase of the program's frames is sampled, and the window's pixels are
// read back from the X server (MIT-SHM) until any of them differs from the
// picture before the press.
//   key_latency WINDOW_ID COUNT KEYSYM...   presses COUNT keys, the KEYSYMs in turn
// Prints one line: min, median, p90 and max in ms, the mean time between two
// reads of the window (the figure's resolution), the presses that changed
// nothing within a second, and the seed of the random delays.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// A held key acts again after 8 frames (114 ms): a hold of 50 ms acts once.
constexpr Ms HOLD{50};
// Between presses: long enough for the picture to settle, and spread over many
// frames so that the press falls at any phase of one.
constexpr Ms MIN_GAP{200}, MAX_GAP{450};
constexpr Ms SETTLE_CHECK{20};  // the picture must stay the same this long before a press
constexpr Ms GIVE_UP{1000};     // a press that changes nothing within this is counted as missed
constexpr double P90 = 0.9;

struct Shot {
    Display *display;
    Window window;
    XImage *image = nullptr;
    XShmSegmentInfo shm{};
    size_t bytes = 0;

    bool open(Display *d, Window w) {
        display = d, window = w;
        XWindowAttributes a;
        if (!XShmQueryExtension(d) || !XGetWindowAttributes(d, w, &a)) return false;
        image = XShmCreateImage(d, a.visual, unsigned(a.depth), ZPixmap, nullptr, &shm, unsigned(a.width),
                                unsigned(a.height));
        if (!image) return false;
        bytes = size_t(image->bytes_per_line) * size_t(image->height);
        shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shm.shmid < 0) return false;
        shm.shmaddr = image->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        return shm.shmaddr != reinterpret_cast<char *>(-1) && XShmAttach(d, &shm);
    }
    // The window's pixels now, read by the X server.
    bool read() { return XShmGetImage(display, window, image, 0, 0, AllPlanes); }
    bool same_as(const std::vector<char> &before) const {
        return std::memcmp(image->data, before.data(), bytes) == 0;
    }
    std::vector<char> copy() const { return {image->data, image->data + bytes}; }
};

int usage() {
    std::fprintf(stderr, "usage: key_latency WINDOW_ID COUNT KEYSYM...\n");
    return 2;
}

void key(Display *d, KeyCode code, bool down) {
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XFlush(d);
}

// Waits until the picture holds still; false when the window cannot be read.
bool settle(Shot &shot, std::vector<char> &still) {
    if (!shot.read()) return false;
    do {
        still = shot.copy();
        std::this_thread::sleep_for(SETTLE_CHECK);
        if (!shot.read()) return false;
    } while (!shot.same_as(still));
    return true;
}

double percentile(const std::vector<double> &sorted, double p) {
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) return usage();
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const int count = std::atoi(argv[2]);
    if (!window || count <= 0) return usage();
    Display *display = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "key_latency: no X display with XTest\n");
        return 1;
    }
    std::vector<KeyCode> keys;
    for (int i = 3; i < argc; ++i) {
        const KeySym sym = XStringToKeysym(argv[i]);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            std::fprintf(stderr, "key_latency: no key %s\n", argv[i]);
            return 2;
        }
        keys.push_back(code);
    }
    Shot shot;
    if (!shot.open(display, window)) {
        std::fprintf(stderr, "key_latency: cannot read window %s through MIT-SHM\n", argv[1]);
        return 1;
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> gap(MIN_GAP.count(), MAX_GAP.count());
    std::vector<double> ms;
    int missed = 0;
    long reads = 0;
    Ms reading{0};
    std::vector<char> still;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(Ms(gap(random)));
        if (!settle(shot, still)) return 1;
        const KeyCode code = keys[size_t(i) % keys.size()];
        key(display, code, true);
        const Clock::time_point pressed = Clock::now();
        bool held = true, seen = false;
        while (!seen && Clock::now() - pressed < GIVE_UP) {
            const Clock::time_point asked = Clock::now();
            if (!shot.read()) return 1;
            const Clock::time_point answered = Clock::now();
            ++reads;
            reading += answered - asked;
            // The change came before the server read the pixels: the answer's
            // arrival is a bound that never flatters.
            if (!shot.same_as(still)) seen = true, ms.push_back(Ms(answered - pressed).count());
            if (held && answered - pressed >= HOLD) key(display, code, held = false);
        }
        if (!seen) ++missed;
        if (held) {
            std::this_thread::sleep_until(pressed + HOLD);
            key(display, code, false);
        }
    }
    if (ms.empty()) {
        std::fprintf(stderr, "key_latency: no press changed the picture\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("min %.1f median %.1f p90 %.1f max %.1f read %.2f missed %d seed %u\n", ms.front(),
                percentile(ms, 0.5), percentile(ms, P90), ms.back(), reading.count() / double(reads), missed,
                seed);
    return 0;
}
