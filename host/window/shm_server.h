// What the shared-memory presenter asks of the X server: an image in memory
// shared with it, puts from that image to the window, each of which the
// server says it has done reading, and black rectangles. The presenter
// (shm_presenter.h) decides what to put and when to wait; x11_shm_server.cpp
// speaks to a real server; a test stands a fake one in.
#ifndef HOST_WINDOW_SHM_SERVER_H
#define HOST_WINDOW_SHM_SERVER_H

#include <cstdint>

#include "layout.h"
#include "ring_reads.h"

namespace host {

class ShmServer {
public:
    virtual ~ShmServer() = default;

    // A shared image of width x lines 32-bit pixels in place of the last
    // (freed once the server has done with it); false where the server
    // refuses it.
    virtual bool new_image(int width, int lines) = 0;
    // The last image freed, once the server has done with it.
    virtual void free_image() = 0;
    // The image's pixels, a line every pitch() pixels.
    virtual uint32_t *pixels() const = 0;
    virtual int pitch() const = 0;
    // Whether the window's pixels are blue, green, red in memory, not red first.
    virtual bool swap_red_blue() const = 0;

    // Queues a put of the image's lines first to first + count - 1, columns
    // left to left + width - 1, to the window at x, y; returns the request's
    // number, by which its completion is known.
    virtual uint32_t put(int left, int first, int width, int count, int x, int y) = 0;
    // Queues black over the window's parts around the picture.
    virtual void fill_black(const Rect rects[BORDERS]) = 0;
    // Sends what is queued.
    virtual void flush() = 0;

    // Tells `reads` of the completions read in already, as the last write may
    // have: no call to the server.
    virtual void take_read(RingReads &reads) = 0;
    // Reads once what the server has sent, without waiting, and tells `reads`
    // of the completions it brought.
    virtual void take_arrived(RingReads &reads) = 0;
    // Waits for the server to have done with every request sent.
    virtual void finish(RingReads &reads) = 0;
};

}  // namespace host

#endif
