// The emulated PC in an SDL window.
#ifndef HOST_WINDOW_WINDOW_H
#define HOST_WINDOW_WINDOW_H

#include <functional>
#include <memory>

#include "host/run/options.h"

struct pack_table;

namespace host {

class Window {
public:
    // Opens the window; null (with SDL's reason on stderr unless quiet) when
    // there is no display to open it on.
    static std::unique_ptr<Window> open(const Options &options, bool quiet);
    virtual ~Window() = default;
    // Runs the program in the window, on the pack given (none: the one
    // compiled in), until it ends or the PC is switched off; returns the
    // process's exit status.
    virtual int run(const pack_table *pack = nullptr) = 0;
    // From any thread: switches the PC off, as Ctrl+F9 does.
    virtual void power_off() = 0;
    // Called after each picture is presented, with the number of the frame it
    // shows, on the thread that presented it: the machine's where the
    // presenter presents from any thread, the window's otherwise; not after
    // run returns. For measurements.
    std::function<void(uint64_t frame_number)> on_present;
};

}  // namespace host

#endif
