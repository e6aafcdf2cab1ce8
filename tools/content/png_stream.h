// A PNG written a band of lines at a time, so that a picture of any height
// needs no more memory than one band.
#ifndef TOOLS_CONTENT_PNG_STREAM_H
#define TOOLS_CONTENT_PNG_STREAM_H

#include <cstdint>
#include <cstdio>
#include <memory>

namespace content {

class PngStream {
public:
    // An RGB picture (8 bits a component) of `width` x `height` into `out`.
    PngStream(std::FILE *out, int width, int height);
    ~PngStream();
    PngStream(const PngStream &) = delete;
    PngStream &operator=(const PngStream &) = delete;

    // The next `lines` lines, width * 3 bytes each; false when libpng fails.
    bool write(const uint8_t *rgb, int lines);
    // After the last line: the end of the file; false when libpng fails.
    bool finish();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace content

#endif
