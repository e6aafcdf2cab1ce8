// The host program's command line.
#ifndef HOST_RUN_OPTIONS_H
#define HOST_RUN_OPTIONS_H

#include <string>
#include <vector>

namespace host {

struct Options {
    enum Front { AUTO, WINDOW, TERMINAL } front = AUTO;
    bool square_pixels = false;  // window: 720x400 as square pixels, not 4:3
    bool fullscreen = false;     // window: start fullscreen
    int scale = 0;               // window: start at this multiple of the picture; 0 chooses
    bool verbose = false;        // window: say how it shows the picture
    bool help = false;
    bool version = false;
    std::vector<std::string> art_paths;  // files and folders to show in place of the pack
    std::string pack_folder;             // --pack: a described pack folder to show in its place
    std::string error;           // set when the command line is bad
};

Options parse_options(int argc, const char *const *argv);
// The text --help prints.
const char *usage_text();

}  // namespace host

#endif
