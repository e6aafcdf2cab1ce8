#include "shm_presenter.h"

#include <algorithm>
#include <cstdint>

#include "layout.h"
#include "ring_reads.h"
#include "sharp_scaler.h"

namespace host {

namespace {

constexpr int H = emu::PICTURE_HEIGHT;
// The ring's margin as a share of the picture's height: scroll steps that
// together move less than it go to the server without waiting on it.
constexpr int MARGIN_DIVISOR = 2;
// Completions left untaken at most: puts whose lines are not written again are
// never waited for, and their completions would pile up.
constexpr size_t UNREAD_COMPLETIONS = 64;

int ring_line(int64_t line, int ring) { return int(((line % ring) + ring) % ring); }

class ShmPresenter : public Presenter {
public:
    ShmPresenter(std::unique_ptr<ShmServer> server, bool square, int window_w, int window_h)
        : server_(std::move(server)), square_(square), window_w_(window_w), window_h_(window_h) {}

    // The image for the window's size; false where the server refuses it.
    bool fit() {
        const Rect r = picture_rect(window_w_, window_h_, square_);
        if (have_image_ && r == rect_) return true;
        server_->free_image();
        have_image_ = false;
        rect_ = r;
        top_ = 0;
        refitted_ = true;
        if (r.w == 0 || r.h == 0) return true;
        scaler_.reset(new SharpScaler(r.w, r.h, source_width_));
        ring_ = r.h + r.h / MARGIN_DIVISOR;
        reads_ = RingReads(ring_);
        have_image_ = server_->new_image(r.w, ring_);
        return have_image_;
    }

    void resize(int w, int h) override {
        window_w_ = w;
        window_h_ = h;
        fit();
    }
    bool any_thread() const override { return true; }

    void show(const uint32_t *pixels, int width, const emu::PicturePainter::Change &change, bool full) override {
        if (!have_image_) return;
        if (width != source_width_) {  // the same place, scaled from another width
            source_width_ = width;
            if (rect_.w && rect_.h) scaler_.reset(new SharpScaler(rect_.w, rect_.h, width));
            full = true;
        }
        if (refitted_) full = true;
        refitted_ = false;
        int lines = 0;
        const bool moved = change.moved && !full && whole_line_move(change.moved, rect_.h, lines);
        const bool all = full || (change.moved && !moved);
        const Area bands[] = {{all ? emu::RowRange{0, H} : change.bands[0], all ? 0 : change.left, all ? width : change.right},
                              {all ? emu::RowRange{} : change.bands[1], change.left, change.right}};
        if (bands[0].empty() && bands[1].empty()) return;
        if (reads_.pending() >= UNREAD_COMPLETIONS) server_->take_arrived(reads_);
        if (moved) top_ += lines;
        const Area written[] = {write(pixels, bands[0]), write(pixels, bands[1])};
        if (full) black_borders();
        if (all || moved) {
            put({{0, rect_.h}, 0, rect_.w});
        } else {
            put(written[0]);
            put(written[1]);
        }
        server_->flush();
    }

private:
    // The target lines that show `area` scaled into the ring at its top, once
    // the server has read what they held.
    Area write(const uint32_t *pixels, const Area &area) {
        if (area.empty()) return {};
        const emu::RowRange lines = scaler_->lines_showing(area.rows);
        wait_for_reads({top_ + lines.first, top_ + lines.last});
        const TargetLines ring{server_->pixels(), server_->pitch(), ring_, ring_line(top_, ring_)};
        return scaler_->scale(pixels, area, ring, server_->swap_red_blue());
    }

    // Waits for the server to have done with the puts that may still read one
    // of `lines`. A frame after a put it has long done, and said so: one read
    // takes its completion, unless the last write has read it in already.
    void wait_for_reads(const RingSpan &lines) {
        if (!reads_.may_read(lines)) return;
        server_->take_read(reads_);
        if (reads_.may_read(lines)) server_->take_arrived(reads_);
        if (reads_.may_read(lines)) server_->finish(reads_);
    }

    // Hands the server the picture's `area` (target pixels), from the ring's
    // top on: where the ring wraps, in two requests.
    void put(const Area &area) {
        if (area.empty()) return;
        const RingSpan lines{top_ + area.rows.first, top_ + area.rows.last};
        const int first = ring_line(lines.first, ring_), count = int(lines.last - lines.first);
        const int before_wrap = std::min(count, ring_ - first);
        const int x = rect_.x + area.left, y = rect_.y + area.rows.first, width = area.right - area.left;
        reads_.sent({lines.first, lines.first + before_wrap}, server_->put(area.left, first, width, before_wrap, x, y));
        if (count == before_wrap) return;
        reads_.sent({lines.first + before_wrap, lines.last},
                    server_->put(area.left, 0, width, count - before_wrap, x, y + before_wrap));
    }

    void black_borders() {
        Rect parts[BORDERS];
        picture_borders(window_w_, window_h_, rect_, parts);
        server_->fill_black(parts);
    }

    const std::unique_ptr<ShmServer> server_;
    const bool square_;
    int window_w_, window_h_;  // handed in by SDL's thread
    Rect rect_{0, 0, 0, 0};
    bool have_image_ = false;
    bool refitted_ = false;  // a new image, not shown yet: all of it is to be drawn
    std::unique_ptr<SharpScaler> scaler_;
    int source_width_ = emu::PICTURE_WIDTH;  // of the picture's lines, the pixels that show
    int ring_ = 0;     // the image's lines
    int64_t top_ = 0;  // the ring line that shows the picture's first
    RingReads reads_{0};
};

}  // namespace

std::unique_ptr<Presenter> shm_presenter_on(std::unique_ptr<ShmServer> server, bool square_pixels, int window_w,
                                            int window_h) {
    std::unique_ptr<ShmPresenter> presenter(new ShmPresenter(std::move(server), square_pixels, window_w, window_h));
    if (!presenter->fit()) return nullptr;
    return presenter;
}

}  // namespace host
