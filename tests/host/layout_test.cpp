// Where the picture goes in the window.
#include <gtest/gtest.h>

#include "host/window/layout.h"

namespace host {
namespace {

struct LayoutCase {
    int w, h;
    bool square;
    Rect rect;
    bool whole;
};

TEST(Layout, PictureRectangles) {
    const LayoutCase cases[] = {
        {720, 400, true, {0, 0, 720, 400}, true},        // pixel for pixel
        {1440, 800, true, {0, 0, 1440, 800}, true},
        {1920, 1080, true, {240, 140, 1440, 800}, true},  // whole multiple, centred
        {1000, 900, true, {140, 250, 720, 400}, true},
        {360, 400, true, {0, 100, 360, 200}, false},      // smaller: fitted
        {1066, 800, false, {0, 0, 1066, 800}, false},     // 4:3
        {1920, 1080, false, {427, 140, 1066, 800}, false},
        {640, 480, false, {53, 40, 533, 400}, false},
        {400, 600, false, {0, 150, 400, 300}, false},     // narrow: width decides
        {0, 0, false, {0, 0, 0, 0}, false},
    };
    for (const LayoutCase &c : cases) {
        const Rect r = picture_rect(c.w, c.h, c.square);
        EXPECT_EQ(r, c.rect) << c.w << "x" << c.h << (c.square ? " square" : " 4:3") << ": got "
                             << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_EQ(whole_scale(r), c.whole) << c.w << "x" << c.h;
    }
}

TEST(Layout, WindowSizes) {
    int w, h;
    window_size(1, true, w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 400);
    window_size(2, false, w, h);
    EXPECT_EQ(w, 1066);
    EXPECT_EQ(h, 800);
}

}  // namespace
}  // namespace host
