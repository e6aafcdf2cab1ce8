// The shared-memory presenter against a fake X server that reads each put only
// when it completes it: a line that a put still to be read shows is never
// written over, whether the server keeps up or falls behind, and what the puts
// show is the picture scaled, through a ring of lines that wraps.
#include "host/window/shm_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "host/window/layout.h"
#include "host/window/sharp_scaler.h"

namespace host {
namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;
constexpr int WINDOW_W = 1100, WINDOW_H = 800;  // the picture 1066x800, two target lines a picture line
constexpr uint32_t BLACK = 0;

// An X server that reads a put's lines when it completes it: when the
// presenter waits for it (finish) or, if `prompt`, as soon as it reads what
// the server has sent. It keeps the window's pixels, and counts the puts
// whose lines had been written over before it read them.
class FakeServer : public ShmServer {
public:
    explicit FakeServer(bool prompt) : prompt_(prompt), window_(size_t(WINDOW_W) * WINDOW_H, BLACK) {}

    bool new_image(int width, int lines) override {
        read_all();
        width_ = width;
        image_.assign(size_t(width) * size_t(lines), 0);
        return true;
    }
    void free_image() override { read_all(); }
    uint32_t *pixels() const override { return const_cast<uint32_t *>(image_.data()); }
    int pitch() const override { return width_; }
    bool swap_red_blue() const override { return false; }

    uint32_t put(int left, int first, int width, int count, int x, int y) override {
        Put p{next_request_, left, first, width, count, x, y, {}};
        p.sent = lines_of(p);
        pending_.push_back(p);
        return next_request_++;
    }
    void fill_black(const Rect rects[BORDERS]) override {
        for (int i = 0; i < BORDERS; ++i)
            for (int y = rects[i].y; y < rects[i].y + rects[i].h; ++y)
                for (int x = rects[i].x; x < rects[i].x + rects[i].w; ++x) window_[size_t(y) * WINDOW_W + x] = BLACK;
    }
    void flush() override {}
    void take_read(RingReads &) override {}
    void take_arrived(RingReads &reads) override {
        if (prompt_) complete(reads);
    }
    void finish(RingReads &reads) override {
        ++finishes;
        complete(reads);
        reads.done();
    }

    // The window's pixels once every put is read.
    const std::vector<uint32_t> &window() {
        read_all();
        return window_;
    }

    int finishes = 0;     // waits for the server
    int overwritten = 0;  // puts that read lines written after they were sent

private:
    struct Put {
        uint32_t request;
        int left, first, width, count, x, y;
        std::vector<uint32_t> sent;  // the image's lines as they were when it was sent
    };

    std::vector<uint32_t> lines_of(const Put &p) const {
        std::vector<uint32_t> lines;
        for (int line = p.first; line < p.first + p.count; ++line) {
            const uint32_t *at = image_.data() + size_t(line) * width_ + p.left;
            lines.insert(lines.end(), at, at + p.width);
        }
        return lines;
    }
    void read(const Put &p) {
        const std::vector<uint32_t> now = lines_of(p);
        if (now != p.sent) ++overwritten;
        for (int line = 0; line < p.count; ++line)
            for (int x = 0; x < p.width; ++x)
                window_[size_t(p.y + line) * WINDOW_W + p.x + x] = now[size_t(line) * p.width + x];
    }
    void read_all() {
        for (const Put &p : pending_) read(p);
        pending_.clear();
    }
    void complete(RingReads &reads) {
        if (pending_.empty()) return;
        const uint32_t last = pending_.back().request;
        read_all();
        reads.completed(last);
    }

    const bool prompt_;
    int width_ = 0;
    std::vector<uint32_t> image_;
    std::vector<uint32_t> window_;
    std::deque<Put> pending_;
    uint32_t next_request_ = 1;
};

// A page taller than the screen, each pixel its own: a scroll shows new ones.
constexpr int PAGE_LINES = 1200;
uint32_t page_pixel(int line, int x) { return 0xFF000000u | uint32_t(line) << 10 | uint32_t(x); }

// The picture at `top` of the page, with an optional mark painted over a strip.
std::vector<uint32_t> picture_at(int top, bool marked) {
    std::vector<uint32_t> pixels(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) pixels[size_t(y) * W + x] = page_pixel(top + y, x);
    if (marked)
        for (int y = 100; y < 116; ++y)
            for (int x = 90; x < 180; ++x) pixels[size_t(y) * W + x] = 0xFF00FF00u;
    return pixels;
}

emu::PicturePainter::Change step(int moved) {
    emu::PicturePainter::Change c;
    c.moved = moved;
    c.rows = moved > 0 ? emu::RowRange{H - moved, H} : emu::RowRange{0, -moved};
    c.bands[0] = c.rows;
    return c;
}

// What the window should show: the picture (`width` of each line) scaled
// whole, black around it.
std::vector<uint32_t> expected_window(const std::vector<uint32_t> &picture, int width = W) {
    std::vector<uint32_t> window(size_t(WINDOW_W) * WINDOW_H, BLACK);
    const Rect r = picture_rect(WINDOW_W, WINDOW_H, false);
    SharpScaler scaler(r.w, r.h, width);
    scaler.scale(picture.data(), {{0, H}, 0, width}, window.data() + size_t(r.y) * WINDOW_W + r.x, WINDOW_W, false);
    return window;
}

// Half a row a frame down the page well past the ring's margin, a strip
// repainted on the way, then back up; the server reading its puts at once, or
// only when the presenter waits for it.
TEST(ShmPresenter, ALineAPutMayStillReadIsNotWrittenUntilTheServerHasReadIt) {
    constexpr int STEP = 8, FRAMES = 90;
    for (const bool prompt : {true, false}) {
        SCOPED_TRACE(prompt ? "a server that keeps up" : "a server that reads only when waited for");
        FakeServer *server = new FakeServer(prompt);
        std::unique_ptr<Presenter> presenter =
            shm_presenter_on(std::unique_ptr<ShmServer>(server), false, WINDOW_W, WINDOW_H);
        ASSERT_TRUE(presenter);
        int top = 0;
        std::vector<uint32_t> picture = picture_at(top, false);
        presenter->show(picture.data(), emu::PICTURE_WIDTH, {}, true);
        for (int frame = 0; frame < 2 * FRAMES; ++frame) {
            const int moved = frame < FRAMES ? STEP : -STEP;
            top += moved;
            picture = picture_at(top, false);
            presenter->show(picture.data(), emu::PICTURE_WIDTH, step(moved), false);
            if (frame == FRAMES / 2) {
                picture = picture_at(top, true);
                emu::PicturePainter::Change mark;
                mark.rows = mark.bands[0] = {100, 116};
                mark.left = 90;
                mark.right = 180;
                presenter->show(picture.data(), emu::PICTURE_WIDTH, mark, false);
            }
            ASSERT_EQ(server->overwritten, 0) << "frame " << frame;
        }
        EXPECT_EQ(server->finishes != 0, !prompt) << "waits for the server";
        EXPECT_TRUE(server->window() == expected_window(picture)) << "the window's picture";
        EXPECT_EQ(server->overwritten, 0) << "once the server has read every put";
    }
}

// 8-dot cells: the picture's 640 pixels fill the place the 720 did, and a
// change of width redraws it all, whatever the painter says changed.
TEST(ShmPresenter, APictureOfAnotherWidthFillsTheSamePlace) {
    FakeServer *server = new FakeServer(true);
    std::unique_ptr<Presenter> presenter = shm_presenter_on(std::unique_ptr<ShmServer>(server), false, WINDOW_W, WINDOW_H);
    ASSERT_TRUE(presenter);
    std::vector<uint32_t> picture = picture_at(0, false);
    presenter->show(picture.data(), W, {}, true);
    picture = picture_at(3, true);
    emu::PicturePainter::Change none;
    presenter->show(picture.data(), 640, none, false);
    EXPECT_TRUE(server->window() == expected_window(picture, 640));
    EXPECT_FALSE(server->window() == expected_window(picture)) << "not the 720 pixels' scaling";
    presenter->show(picture.data(), W, none, false);
    EXPECT_TRUE(server->window() == expected_window(picture));
}

}  // namespace
}  // namespace host
