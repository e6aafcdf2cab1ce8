#include "shm_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>

#include "layout.h"
#include "ring_reads.h"
#include "sharp_scaler.h"
#include "x11_display.h"

namespace host {

namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;
constexpr int PIXEL_BITS = 32, PIXEL_BYTES = 4;
constexpr unsigned long LOW_BYTE = 0xFF, MIDDLE_BYTE = 0xFF00, HIGH_BYTE = 0xFF0000;
constexpr int OWNER_ONLY = 0600;  // the picture is this user's and the server's alone
// The ring's margin as a share of the picture's height: scroll steps that
// together move less than it go to the server without waiting on it.
constexpr int MARGIN_DIVISOR = 2;
constexpr Bool SEND_COMPLETION = True;  // each put says when the server has done reading
// Completions left untaken at most: puts whose lines are not written again are
// never waited for, and their completions would pile up.
constexpr size_t UNREAD_COMPLETIONS = 64;

int ring_line(int64_t line, int ring) { return int(((line % ring) + ring) % ring); }

bool attach_refused = false;
int on_attach_error(Display *, XErrorEvent *) {
    attach_refused = true;
    return 0;
}

// Whether the server takes a shared image of the window's visual as the
// picture's bytes: true with swap_red_blue for blue first in memory. SDL
// gives its windows a DirectColor visual where there is one, its colour maps
// the identity.
bool rgb_visual(const XWindowAttributes &window, bool &swap_red_blue) {
    const Visual *v = window.visual;
    if ((v->c_class != TrueColor && v->c_class != DirectColor) || v->green_mask != MIDDLE_BYTE) return false;
    swap_red_blue = v->red_mask == HIGH_BYTE && v->blue_mask == LOW_BYTE;
    return swap_red_blue || (v->red_mask == LOW_BYTE && v->blue_mask == HIGH_BYTE);
}

// An image in memory shared with the X server, a 32-bit pixel each.
class SharedImage {
public:
    SharedImage(Display *display, const XWindowAttributes &window, int width, int height) : display_(display) {
        image_ = XShmCreateImage(display, window.visual, unsigned(window.depth), ZPixmap, nullptr, &segment_,
                                 unsigned(width), unsigned(height));
        if (!image_ || image_->bits_per_pixel != PIXEL_BITS || image_->byte_order != LSBFirst) return;
        segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height), IPC_CREAT | OWNER_ONLY);
        if (segment_.shmid < 0) return;
        void *memory = shmat(segment_.shmid, nullptr, 0);
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // freed once both sides let go
        if (memory == reinterpret_cast<void *>(-1)) return;
        segment_.shmaddr = image_->data = static_cast<char *>(memory);
        segment_.readOnly = True;
        attached_ = attach();
    }
    ~SharedImage() {
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
        }
        if (segment_.shmaddr) shmdt(segment_.shmaddr);
        if (image_) {
            image_->data = nullptr;  // the segment's, not the heap's
            XDestroyImage(image_);
        }
    }
    SharedImage(const SharedImage &) = delete;
    SharedImage &operator=(const SharedImage &) = delete;

    bool ok() const { return attached_; }
    XImage *image() const { return image_; }
    XShmSegmentInfo &segment() { return segment_; }
    uint32_t *pixels() const { return reinterpret_cast<uint32_t *>(image_->data); }
    int pitch() const { return image_->bytes_per_line / PIXEL_BYTES; }

private:
    // A server that cannot reach this process's memory refuses with an error.
    bool attach() {
        XSync(display_, False);
        attach_refused = false;
        const XErrorHandler before = XSetErrorHandler(on_attach_error);
        const bool sent = XShmAttach(display_, &segment_);
        XSync(display_, False);
        XSetErrorHandler(before);
        return sent && !attach_refused;
    }

    Display *display_;
    XShmSegmentInfo segment_{};
    XImage *image_ = nullptr;
    bool attached_ = false;
};

// The presenter's own connection to the window's X server, which the window's
// thread never waits on: the completions of its puts come back here, and are
// taken when a line that a put may still read is about to be written (or when
// many are left), without waiting unless that put is not done yet. Xlib's
// error handlers are the process's, so this connection's errors and its loss
// end the program as the window's own do.
class Connection {
public:
    explicit Connection(Display *window_display) : display_(XOpenDisplay(DisplayString(window_display))) {
        if (display_ && XShmQueryExtension(display_)) completion_ = XShmGetEventBase(display_) + ShmCompletion;
    }
    ~Connection() {
        if (display_) XCloseDisplay(display_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return completion_ >= 0; }
    Display *display() const { return display_; }

    // Takes the completions that have arrived, reading what the server has
    // sent without waiting for more; other events are dropped.
    void take_completions(RingReads &reads) {
        for (int n = XEventsQueued(display_, QueuedAfterReading); n > 0; --n) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == completion_) reads.completed();
        }
    }
    // Waits for the server to have done with every request sent.
    void finish(RingReads &reads) {
        XSync(display_, False);
        take_completions(reads);
        reads.done();  // a request refused with an error completes with no event
    }

private:
    Display *const display_;
    int completion_ = -1;
};

class ShmPresenter : public Presenter {
public:
    ShmPresenter(std::unique_ptr<Connection> connection, ::Window xwindow, const XWindowAttributes &attributes,
                 bool swap_red_blue, bool square, int window_w, int window_h)
        : connection_(std::move(connection)), display_(connection_->display()), xwindow_(xwindow),
          attributes_(attributes), swap_red_blue_(swap_red_blue), square_(square), window_w_(window_w),
          window_h_(window_h), gc_(XCreateGC(display_, xwindow, 0, nullptr)) {
        XSetForeground(display_, gc_, BlackPixel(display_, DefaultScreen(display_)));
    }
    ~ShmPresenter() override {
        image_.reset();
        XFreeGC(display_, gc_);
    }

    // The image for the window's size; false where the server refuses it.
    // Only on SDL's thread: the shared image's attach swaps the process's
    // Xlib error handler for a moment.
    bool fit() {
        const Rect r = picture_rect(window_w_, window_h_, square_);
        if (image_ && r == rect_) return true;
        image_.reset();  // after the server has read it
        connection_->take_completions(reads_);  // those of the old image's puts, not to be counted for the new
        rect_ = r;
        top_ = 0;
        refitted_ = true;
        if (r.w == 0 || r.h == 0) return true;
        scaler_.reset(new SharpScaler(r.w, r.h));
        ring_ = r.h + r.h / MARGIN_DIVISOR;
        reads_ = RingReads(ring_);
        image_.reset(new SharedImage(display_, attributes_, r.w, ring_));
        if (!image_->ok()) image_.reset();
        return image_ != nullptr;
    }

    void resize(int w, int h) override {
        window_w_ = w;
        window_h_ = h;
        fit();
    }
    bool any_thread() const override { return true; }

    void show(const uint32_t *pixels, const emu::PicturePainter::Change &change, bool full) override {
        if (!image_) return;
        if (refitted_) full = true;
        refitted_ = false;
        int lines = 0;
        const bool moved = change.moved && !full && whole_line_move(change.moved, rect_.h, lines);
        const bool all = full || (change.moved && !moved);
        const Area bands[] = {{all ? emu::RowRange{0, H} : change.bands[0], all ? 0 : change.left, all ? W : change.right},
                              {all ? emu::RowRange{} : change.bands[1], change.left, change.right}};
        if (bands[0].empty() && bands[1].empty()) return;
        if (reads_.pending() >= UNREAD_COMPLETIONS) connection_->take_completions(reads_);
        if (moved) top_ += lines;
        const Area written[] = {write(pixels, bands[0]), write(pixels, bands[1])};
        if (full) black_borders();
        if (all || moved) {
            put({{0, rect_.h}, 0, rect_.w});
        } else {
            put(written[0]);
            put(written[1]);
        }
        XFlush(display_);
    }
    const char *kind() const override { return "x11-shm"; }

private:
    // The target lines that show `area` scaled into the ring at its top, once
    // the server has read what they held.
    Area write(const uint32_t *pixels, const Area &area) {
        if (area.empty()) return {};
        const emu::RowRange lines = scaler_->lines_showing(area.rows);
        wait_for_reads({top_ + lines.first, top_ + lines.last});
        const TargetLines ring{image_->pixels(), image_->pitch(), ring_, ring_line(top_, ring_)};
        return scaler_->scale(pixels, area, ring, swap_red_blue_);
    }

    // Waits for the server to have done with the puts that may still read one
    // of `lines`; a frame after a put it has long done, and said so.
    void wait_for_reads(const RingSpan &lines) {
        if (!reads_.may_read(lines)) return;
        connection_->take_completions(reads_);
        if (reads_.may_read(lines)) connection_->finish(reads_);
    }

    // Hands the server the picture's `area` (target pixels), from the ring's
    // top on: where the ring wraps, in two requests.
    void put(const Area &area) {
        if (area.empty()) return;
        const RingSpan lines{top_ + area.rows.first, top_ + area.rows.last};
        const int first = ring_line(lines.first, ring_), count = int(lines.last - lines.first);
        const int before_wrap = std::min(count, ring_ - first);
        const unsigned width = unsigned(area.right - area.left);
        const int x = rect_.x + area.left, y = rect_.y + area.rows.first;
        XShmPutImage(display_, xwindow_, gc_, image_->image(), area.left, first, x, y, width, unsigned(before_wrap),
                     SEND_COMPLETION);
        reads_.sent({lines.first, lines.first + before_wrap});
        if (count == before_wrap) return;
        XShmPutImage(display_, xwindow_, gc_, image_->image(), area.left, 0, x, y + before_wrap, width,
                     unsigned(count - before_wrap), SEND_COMPLETION);
        reads_.sent({lines.first + before_wrap, lines.last});
    }

    void black_borders() {
        Rect parts[BORDERS];
        picture_borders(window_w_, window_h_, rect_, parts);
        XRectangle borders[BORDERS];
        for (int i = 0; i < BORDERS; ++i)
            borders[i] = {short(parts[i].x), short(parts[i].y), uint16_t(parts[i].w), uint16_t(parts[i].h)};
        XFillRectangles(display_, xwindow_, gc_, borders, BORDERS);
    }

    const std::unique_ptr<Connection> connection_;
    Display *const display_;  // the connection's
    const ::Window xwindow_;
    const XWindowAttributes attributes_;
    const bool swap_red_blue_, square_;
    int window_w_, window_h_;  // handed in by SDL's thread
    GC gc_;
    Rect rect_{0, 0, 0, 0};
    bool refitted_ = false;  // a new image, not shown yet: all of it is to be drawn
    std::unique_ptr<SharpScaler> scaler_;
    std::unique_ptr<SharedImage> image_;
    int ring_ = 0;     // the image's lines
    int64_t top_ = 0;  // the ring line that shows the picture's first
    RingReads reads_{0};
};

}  // namespace

std::unique_ptr<Presenter> shm_presenter(SDL_Window *window, bool square_pixels) {
    SDL_SysWMinfo info;
    if (!x11_window(window, info)) return nullptr;
    std::unique_ptr<Connection> connection(new Connection(info.info.x11.display));
    XWindowAttributes attributes;
    bool swap_red_blue = false;
    if (!connection->ok() || !XGetWindowAttributes(connection->display(), info.info.x11.window, &attributes) ||
        !rgb_visual(attributes, swap_red_blue))
        return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    std::unique_ptr<ShmPresenter> presenter(new ShmPresenter(std::move(connection), info.info.x11.window, attributes,
                                                             swap_red_blue, square_pixels, w, h));
    if (!presenter->fit()) return nullptr;
    return presenter;
}

}  // namespace host
