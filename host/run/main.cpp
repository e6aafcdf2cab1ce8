// dusk: the results pack, or art files named on the command line, on the
// emulated PC, in a window or in this terminal.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/start/standard_descriptors.h"
#include "exit_status.h"
#include "host/files/file_pack.h"
#include "host/terminal/terminal.h"
#include "host/window/window.h"
#include "options.h"

namespace {

// Looks at the environment only, and a variable set to nothing counts as unset; opening the window
// can still fail after this returns true.
bool display_available() {
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char **argv) {
    common::fill_closed_standard_descriptors();
    const host::Options options = host::parse_options(argc, argv);
    // A bad option wins over --help and --version, since the error is looked at first.
    if (!options.error.empty()) {
        std::fprintf(stderr, "dusk: %s\n(dusk --help lists the options)\n", options.error.c_str());
        return host::EXIT_BAD_OPTIONS;
    }
    if (options.help) {
        std::fputs(host::usage_text(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("dusk %s\n", DUSK_VERSION);
        return 0;
    }
    // Lives to the end of main because pack points into its table while a front end runs.
    std::unique_ptr<files::FilePack> art_pack;
    if (!options.art_paths.empty() || !options.pack_folder.empty()) {
        std::string error;
        const bool described = !options.pack_folder.empty();
        // parse_options lets only one of the two sources through, so a pack folder never hides art
        // paths here.
        art_pack = files::FilePack::make(described ? std::vector{options.pack_folder} : options.art_paths, error,
                                         described);
        if (!art_pack) {
            std::fprintf(stderr, "dusk: %s\n", error.c_str());
            return host::EXIT_BAD_OPTIONS;
        }
        for (const std::string &note : art_pack->notes()) std::fprintf(stderr, "dusk: %s\n", note.c_str());
    }
    // Null when no file or folder was named.
    const pack_table *pack = art_pack ? &art_pack->table() : nullptr;
    const bool want_window = options.front == host::Options::WINDOW ||
                             (options.front == host::Options::AUTO && display_available());
    if (want_window) {
        const bool fallback = options.front == host::Options::AUTO;
        // With AUTO a window that cannot be opened falls through to the terminal; with --window
        // the same failure ends the run with status 1.
        if (auto window = host::Window::open(options, fallback)) return window->run(pack);
        if (!fallback) return host::EXIT_START_FAILED;
    }
    return host::run_terminal(options, pack);
}
