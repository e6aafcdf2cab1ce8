// The trace of a headless run: one line per frame when its display begins,
// the text buffer's rows 0 to 25 whenever they changed, the keyboard bytes
// sent and how the run ended. The format is in runner.cpp's help text.
#ifndef HOST_HEADLESS_TRACE_H
#define HOST_HEADLESS_TRACE_H

#include <cstdint>
#include <cstddef>
#include <cstdio>

#include "pc/emu/machine.h"

namespace host {

class Trace {
public:
    explicit Trace(std::FILE *out) : out_(out) {}
    void frame(const emu::Frame &frame);
    void keys(uint64_t frame, const uint8_t *bytes, size_t count);
    void end(const char *how, int status);

private:
    std::FILE *out_;
    bool have_text_ = false;
    uint8_t text_[emu::LATCHED_ROWS * emu::ROW_BYTES] = {};
};

}  // namespace host

#endif
