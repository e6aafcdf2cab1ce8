// The shared-memory presenter's X server: libxcb on a connection of the
// presenter's own, which the window's thread never waits on, with the
// MIT-SHM extension.
#include <X11/Xlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "display_lost.h"
#include "presenter.h"
#include "shm_presenter.h"
#include "x11_display.h"

namespace host {

namespace {

constexpr int PIXEL_BITS = 32, PIXEL_BYTES = 4, BYTE_BITS = 8;
constexpr uint32_t LOW_BYTE = 0xFF, MIDDLE_BYTE = 0xFF00, HIGH_BYTE = 0xFF0000;
constexpr int OWNER_ONLY = 0600;  // the picture is this user's and the server's alone
constexpr uint8_t SEND_COMPLETION = 1;  // each put says when the server has done reading
constexpr uint8_t READ_ONLY = 1;
constexpr uint8_t ERROR_RESPONSE = 0;  // the response type of an error

template <typename Reply>
struct Freed {
    void operator()(Reply *reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, Freed<Reply>>;

// Waits for the server to have done with every request sent on `c`: a reply
// comes only after them.
void round_trip(xcb_connection_t *c) {
    Owned<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// What the server says of the window: how its pixels lie in a shared image.
struct WindowFormat {
    xcb_window_t window = 0;
    uint8_t depth = 0;
    int pitch_pad_bits = 0;   // each line of an image a whole number of these
    bool swap_red_blue = false;  // blue first in memory
    uint32_t black = 0;
};

// Whether the server takes a shared image of the window's visual as the
// picture's bytes: true with swap_red_blue for blue first in memory. SDL
// gives its windows a DirectColor visual where there is one, its colour maps
// the identity.
bool rgb_visual(const xcb_visualtype_t &v, bool &swap_red_blue) {
    const bool colour = v._class == XCB_VISUAL_CLASS_TRUE_COLOR || v._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
    if (!colour || v.green_mask != MIDDLE_BYTE) return false;
    swap_red_blue = v.red_mask == HIGH_BYTE && v.blue_mask == LOW_BYTE;
    return swap_red_blue || (v.red_mask == LOW_BYTE && v.blue_mask == HIGH_BYTE);
}

const xcb_screen_t *screen_of(const xcb_setup_t *setup, xcb_window_t root) {
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        if (s.data->root == root) return s.data;
    return nullptr;
}

const xcb_visualtype_t *visual_of(const xcb_screen_t &screen, xcb_visualid_t id) {
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == id) return v.data;
    return nullptr;
}

// The scanline pad of 32-bit images of `depth`; 0 where they are not 32-bit.
int pitch_pad(const xcb_setup_t *setup, uint8_t depth) {
    const xcb_format_t *f = xcb_setup_pixmap_formats(setup);
    for (int i = 0, n = xcb_setup_pixmap_formats_length(setup); i < n; ++i)
        if (f[i].depth == depth) return f[i].bits_per_pixel == PIXEL_BITS ? f[i].scanline_pad : 0;
    return 0;
}

// False where the window's pixels are not 32-bit RGB, lowest byte first.
bool window_format(xcb_connection_t *c, xcb_window_t window, WindowFormat &out) {
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!attributes || !geometry) return false;
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_screen_t *screen = screen_of(setup, geometry->root);
    const xcb_visualtype_t *visual = screen ? visual_of(*screen, attributes->visual) : nullptr;
    out = {window, geometry->depth, pitch_pad(setup, geometry->depth), false, screen ? screen->black_pixel : 0};
    return visual && rgb_visual(*visual, out.swap_red_blue) && out.pitch_pad_bits > 0 &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

// An image in memory shared with the X server, a 32-bit pixel each.
class SharedImage {
public:
    SharedImage(xcb_connection_t *c, int width, int height, int pad_bits)
        : c_(c), width_(width), height_(height), pitch_(pitch_pixels(width, pad_bits)) {
        const int shmid = shmget(IPC_PRIVATE, size_t(pitch_) * PIXEL_BYTES * size_t(height), IPC_CREAT | OWNER_ONLY);
        if (shmid < 0) return;
        void *memory = shmat(shmid, nullptr, 0);
        if (memory != reinterpret_cast<void *>(-1)) pixels_ = static_cast<uint32_t *>(memory);
        if (pixels_) attached_ = attach(uint32_t(shmid));
        shmctl(shmid, IPC_RMID, nullptr);  // freed once both sides let go
    }
    ~SharedImage() {
        if (attached_) {
            xcb_shm_detach(c_, segment_);
            round_trip(c_);
        }
        if (pixels_) shmdt(pixels_);
    }
    SharedImage(const SharedImage &) = delete;
    SharedImage &operator=(const SharedImage &) = delete;

    bool ok() const { return attached_; }
    xcb_shm_seg_t segment() const { return segment_; }
    uint16_t width() const { return uint16_t(width_); }
    uint16_t height() const { return uint16_t(height_); }
    uint32_t *pixels() const { return pixels_; }
    int pitch() const { return pitch_; }

private:
    static int pitch_pixels(int width, int pad_bits) {
        const int pad = pad_bits / BYTE_BITS;
        return (width * PIXEL_BYTES + pad - 1) / pad * pad / PIXEL_BYTES;
    }
    // A server that cannot reach this process's memory (a remote one) refuses.
    bool attach(uint32_t shmid) {
        segment_ = xcb_generate_id(c_);
        const Owned<xcb_generic_error_t> refused(xcb_request_check(c_, xcb_shm_attach_checked(c_, segment_, shmid, READ_ONLY)));
        return !refused;
    }

    xcb_connection_t *const c_;
    const int width_, height_, pitch_;
    xcb_shm_seg_t segment_ = 0;
    uint32_t *pixels_ = nullptr;
    bool attached_ = false;
};

// The presenter's own connection to the window's X server, which the window's
// thread never waits on: the completions of its puts come back here, and are
// taken when a line that a put may still read is about to be written (or when
// many are left), without waiting unless that put is not done yet. A request
// it sends that the server refuses (a put on a window destroyed meanwhile)
// completes with an error in place of its completion. Its loss (killed by
// another client, or the server gone), found after a write or a read, ends
// the program as the window's own connection's does.
class Connection {
public:
    explicit Connection(const char *display_name) : c_(xcb_connect(display_name, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c_, &xcb_shm_id);
        if (shm && shm->present) completion_ = shm->first_event + XCB_SHM_COMPLETION;
    }
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return completion_ >= 0; }
    xcb_connection_t *get() const { return c_; }

    // Sends what is queued.
    void flush() {
        xcb_flush(c_);
        check();
    }
    // Takes the completions already read in, as the last write may have.
    void take_read(RingReads &reads) {
        while (xcb_generic_event_t *e = xcb_poll_for_queued_event(c_)) take(e, reads);
    }
    // Reads once what the server has sent, without waiting, and takes the
    // completions it brought.
    void take_arrived(RingReads &reads) {
        if (xcb_generic_event_t *e = xcb_poll_for_event(c_)) {
            take(e, reads);
            take_read(reads);
        }
        check();
    }
    // Waits for the server to have done with every request sent.
    void finish(RingReads &reads) {
        round_trip(c_);
        check();
        take_read(reads);
        reads.done();
    }
    // Ends the program if the connection is broken; a flag of libxcb's, no
    // call to the server.
    void check() const {
        if (xcb_connection_has_error(c_)) display_connection_lost();
    }

private:
    // Other events are dropped: this connection asks for none, and one that
    // another client sends says nothing of the puts.
    void take(xcb_generic_event_t *e, RingReads &reads) const {
        if (e->response_type == completion_ || e->response_type == ERROR_RESPONSE) reads.completed(e->full_sequence);
        std::free(e);
    }

    xcb_connection_t *const c_;
    int completion_ = -1;
};

// The server of an X11 window.
class XcbShmServer : public ShmServer {
public:
    XcbShmServer(std::unique_ptr<Connection> connection, const WindowFormat &format)
        : connection_(std::move(connection)), c_(connection_->get()), format_(format), gc_(xcb_generate_id(c_)) {
        xcb_create_gc(c_, gc_, format_.window, XCB_GC_FOREGROUND, &format_.black);
    }
    ~XcbShmServer() override {
        image_.reset();
        xcb_free_gc(c_, gc_);
        xcb_flush(c_);
    }

    bool new_image(int width, int lines) override {
        image_.reset();  // after the server has read it
        image_.reset(new SharedImage(c_, width, lines, format_.pitch_pad_bits));
        if (image_->ok()) return true;
        connection_->check();  // refused, or the connection is gone
        image_.reset();
        return false;
    }
    void free_image() override { image_.reset(); }
    uint32_t *pixels() const override { return image_->pixels(); }
    int pitch() const override { return image_->pitch(); }
    bool swap_red_blue() const override { return format_.swap_red_blue; }

    uint32_t put(int left, int first, int width, int count, int x, int y) override {
        return xcb_shm_put_image(c_, format_.window, gc_, image_->width(), image_->height(), uint16_t(left),
                                 uint16_t(first), uint16_t(width), uint16_t(count), int16_t(x), int16_t(y),
                                 format_.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, SEND_COMPLETION, image_->segment(), 0)
            .sequence;
    }
    void fill_black(const Rect rects[BORDERS]) override {
        xcb_rectangle_t black[BORDERS];
        for (int i = 0; i < BORDERS; ++i)
            black[i] = {int16_t(rects[i].x), int16_t(rects[i].y), uint16_t(rects[i].w), uint16_t(rects[i].h)};
        xcb_poly_fill_rectangle(c_, format_.window, gc_, BORDERS, black);
    }
    void flush() override { connection_->flush(); }
    void take_read(RingReads &reads) override { connection_->take_read(reads); }
    void take_arrived(RingReads &reads) override { connection_->take_arrived(reads); }
    void finish(RingReads &reads) override { connection_->finish(reads); }

private:
    const std::unique_ptr<Connection> connection_;
    xcb_connection_t *const c_;  // the connection's
    const WindowFormat format_;
    const xcb_gcontext_t gc_;
    std::unique_ptr<SharedImage> image_;
};

}  // namespace

std::unique_ptr<Presenter> shm_presenter(SDL_Window *window, bool square_pixels) {
    SDL_SysWMinfo info;
    if (!x11_window(window, info)) return nullptr;
    std::unique_ptr<Connection> connection(new Connection(DisplayString(info.info.x11.display)));
    WindowFormat format;
    if (!connection->ok() || !window_format(connection->get(), xcb_window_t(info.info.x11.window), format))
        return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return shm_presenter_on(std::unique_ptr<ShmServer>(new XcbShmServer(std::move(connection), format)),
                            square_pixels, w, h);
}

}  // namespace host
