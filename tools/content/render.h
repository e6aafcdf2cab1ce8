// screen-tool render: a whole art file as one picture, as a VGA shows it,
// drawn a screenful at a time by the emulated PC's own picture (pc/emu) with
// the VGA set through its ports as a DOS viewer sets it for the file: its font
// (its own, or the ROM's of its height and code page) loaded into the character
// maps, cells of its height, 9 or 8 dots, 512 characters by attribute bit 3,
// iCE or blink (shown in its "on" phase), its palette through the DAC.
#ifndef TOOLS_CONTENT_RENDER_H
#define TOOLS_CONTENT_RENDER_H

#include <memory>
#include <string>
#include <vector>

#include "common/art/art.h"

namespace content {

class ArtRenderer {
public:
    // Throws FileError when the VGA font cannot be loaded.
    explicit ArtRenderer(const art::Art &art);
    ~ArtRenderer();
    ArtRenderer(const ArtRenderer &) = delete;
    ArtRenderer &operator=(const ArtRenderer &) = delete;

    int width() const;   // pixels: the art's columns times the cell's dots
    int height() const;  // lines: the art's rows times the cell's lines
    int bands() const;   // a band is a screenful of rows
    // The RGB lines of band `band` (width() * 3 bytes a line); how many there are.
    int draw_band(int band, std::vector<uint8_t> &rgb);
    // What the file asks that cannot be shown (a code page's font missing), each said once.
    const std::vector<std::string> &notes() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The whole picture into `path` as a PNG, written band by band; "-" is
// standard output. Throws FileError.
void render_png(const art::Art &art, const std::string &path, std::vector<std::string> &notes);

}  // namespace content

#endif
