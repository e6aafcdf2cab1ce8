/*
 * Turns the command line into an Options value in one pass from left to right, printing nothing
 * itself. The first fault stops the pass and is left as text in error, which the caller has to
 * look at before the other fields. --help and --version only set flags, so a fault after them
 * still counts. The help text stands apart as one constant string.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// The 8 is also spelled out in the --scale messages and the help text, which must change with it.
constexpr int MAX_SCALE = 8;

// Takes the whole word or nothing, and leaves scale alone on failure. An empty word fails on end
// == text, 3x on the x left over, and a number too big for long on the range check, because strtol
// then gives LONG_MAX.
bool parse_scale(const char *text, int &scale) {
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > MAX_SCALE) return false;
    scale = int(value);
    return true;
}

// The front end an option asks for: one of them, however often it is given.
void choose_front(Options &o, Options::Front front) {
    // AUTO means that no choice has been made yet, so --window twice is fine but --window with
    // --terminal is not, in either order.
    if (o.front != Options::AUTO && o.front != front) o.error = "choose one of --window and --terminal";
    else o.front = front;
}

}  // namespace

Options parse_options(int argc, const char *const *argv) {
    Options o;
    // Set by a bare --, after which even a word such as --help is a path.
    bool paths_only = false;
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const std::string arg = argv[i];
        // An empty argument counts as a path, while a lone - ends up as an unknown option.
        if (paths_only || arg.empty() || arg[0] != '-') o.art_paths.push_back(arg);
        else if (arg == "--") paths_only = true;
        else if (arg == "--window") choose_front(o, Options::WINDOW);
        else if (arg == "--terminal") choose_front(o, Options::TERMINAL);
        else if (arg == "--square-pixels") o.square_pixels = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--verbose") o.verbose = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--pack") {
            // The word after --pack is taken whatever it looks like, so --pack --window names a
            // folder called --window.
            if (i + 1 == argc) o.error = "--pack needs a pack folder";
            else o.pack_folder = argv[++i];
        } else if (arg == "--scale") {
            // The failing branch reads argv[i] after ++i has moved on to the value, so the message
            // for --scale 9 quotes the 9.
            if (i + 1 == argc) o.error = "--scale needs a number from 1 to 8";
            else if (!parse_scale(argv[++i], o.scale))
                o.error = std::string("--scale needs a number from 1 to 8, not '") + argv[i] + "'";
        } else o.error = "unknown option '" + arg + "'";
    }
    // Waits until the loop is done because --pack and paths may come in either order, and keeps an
    // earlier fault's message.
    if (o.error.empty() && !o.pack_folder.empty() && !o.art_paths.empty())
        o.error = "--pack shows one pack folder, not other files besides";
    return o;
}

// The exit statuses in the last lines repeat the values of exit_status.h by hand.
const char *usage_text() {
    return "usage: dusk [--window | --terminal] [--square-pixels] [--scale N] [--fullscreen]\n"
           "            [--verbose] [--pack FOLDER | [--] [FILE | FOLDER ...]]\n"
           "       dusk --help | --version\n"
           "\n"
           "Shows the dusk tundra 1997 results pack on an emulated VGA PC: in a window\n"
           "where a display can be opened, in this terminal otherwise.\n"
           "With a text-art file (ANS, BIN, XB, ADF, IDF, PCB, TND, text), shows that\n"
           "file instead, from its top, with the page keys; Enter or Esc leaves with\n"
           "status 0. With several files or a folder, a list of them (only a folder's\n"
           "art is listed): Enter opens a file, Esc goes back to the list, Esc on the\n"
           "list leaves with status 0. An archive (ZIP, RAR, LHA, 7z) lists its art,\n"
           "folders and archives inside it too. What is wrong with a file is said on\n"
           "standard error, at its byte. A folder with a pack description (pack.txt:\n"
           "see dusk-pack --help) is that pack, its menu and its pages.\n"
           "\n"
           "  --window         the window, or fail if none can be opened\n"
           "  --terminal       this terminal (at least 80x25); not with --window\n"
           "  --square-pixels  window: the 720x400 picture with square pixels, not 4:3\n"
           "  --scale N        window: open at N times the picture's size (1 to 8), at most\n"
           "                   as large as the desktop has room for\n"
           "  --fullscreen     window: start fullscreen\n"
           "  --pack FOLDER    the pack that FOLDER's description makes, or fail\n"
           "  --verbose        window: say on standard error its size and its presenter\n"
           "                   (gpu, x11-shm or surface)\n"
           "  --help, -h       this text\n"
           "  --version        the version\n"
           "\n"
           "Keys: those of the program (cursor keys, Tab, Home, End, PgUp, PgDn, Enter,\n"
           "Esc); F11 toggles fullscreen; F12 saves the picture as dusk-DATE-TIME.png in\n"
           "the current folder; Ctrl-F9 switches the PC off.\n"
           "Exit status: the program's own (18 after Esc on the menu, 255 when its sign-off\n"
           "cannot be written); 3 after Ctrl-F9 or closing the window; 4 when the window or\n"
           "the X server goes away under it; 128 + N after signal N (129 SIGHUP, 130 SIGINT,\n"
           "143 SIGTERM); 1 when no window or terminal can be set up; 2 for a bad command line.\n";
}

}  // namespace host
