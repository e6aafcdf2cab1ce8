// The picture the page shows: the newest frame as the canvas's pixels (bytes
// red, green, blue, 255), with the lines that changed since the last frame.
#ifndef HOST_WEB_PAGE_PICTURE_H
#define HOST_WEB_PAGE_PICTURE_H

#include <cstdint>
#include <memory>

#include "pc/emu/picture.h"

namespace host {

struct PictureLines {
    int first = 0, last = 0;  // lines first to last - 1; none when equal
};

class PagePicture {
public:
    PagePicture();
    PictureLines update(const emu::Frame &frame);
    const uint32_t *pixels() const { return pixels_.get(); }

private:
    std::unique_ptr<emu::Picture> picture_;
    std::unique_ptr<uint32_t[]> pixels_;
};

}  // namespace host

#endif
