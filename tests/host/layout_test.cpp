// Where the picture goes in the window, the window's size, and the sharp
// scaling that fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/window/layout.h"
#include "host/window/sharp_scaler.h"

namespace host {
namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;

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
        {1920, 1080, true, {0, 7, 1920, 1066}, false},   // filled, the width decides
        {1000, 900, true, {0, 172, 1000, 555}, false},
        {360, 400, true, {0, 100, 360, 200}, false},     // smaller: fitted
        {1066, 800, false, {0, 0, 1066, 800}, false},    // 4:3
        {1920, 1080, false, {240, 0, 1440, 1080}, false},
        {1366, 768, false, {171, 0, 1024, 768}, false},
        {1367, 768, false, {171, 0, 1024, 768}, false},  // odd: the spare column on the right
        {921, 691, false, {0, 0, 921, 691}, false},      // the default window on 1366x768
        {721, 400, true, {0, 0, 720, 400}, true},        // a pixel wider: still pixel for pixel
        {640, 480, false, {0, 0, 640, 480}, false},
        {400, 600, false, {0, 150, 400, 300}, false},    // narrow: width decides
        {0, 0, false, {0, 0, 0, 0}, false},
    };
    for (const LayoutCase &c : cases) {
        const Rect r = picture_rect(c.w, c.h, c.square);
        EXPECT_EQ(r, c.rect) << c.w << "x" << c.h << (c.square ? " square" : " 4:3") << ": got "
                             << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_EQ(whole_scale(r), c.whole) << c.w << "x" << c.h;
    }
    // A 640-pixel picture (8-dot cells) in the same places: whole at multiples of 640.
    EXPECT_TRUE(whole_scale({0, 0, 1280, 800}, 640));
    EXPECT_FALSE(whole_scale({0, 0, 1280, 800}, 720));
    EXPECT_FALSE(whole_scale({0, 0, 1440, 800}, 640));
}

// The borders and the picture cover the window, each of its pixels once.
TEST(Layout, BordersAndPictureTileTheWindow) {
    const int sizes[][2] = {{1066, 800}, {1920, 1080}, {400, 600}, {720, 400}, {1367, 768}, {921, 691}, {1001, 501}};
    for (const auto &size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<int> covered(size_t(w) * size_t(h), 0);
        Rect parts[BORDERS + 1];
        picture_borders(w, h, picture_rect(w, h, false), parts);
        parts[BORDERS] = picture_rect(w, h, false);
        for (const Rect &r : parts) {
            ASSERT_GE(r.w, 0);
            ASSERT_GE(r.h, 0);
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++covered[size_t(y) * size_t(w) + size_t(x)];
        }
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), long(covered.size())) << w << "x" << h;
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
    struct Desk {
        int room_w, room_h;
        bool square;
        int w, h;
    };
    const Desk desks[] = {
        {1152, 921, false, 1066, 800},  // a whole multiple where twice fits
        {1728, 972, false, 1066, 800},
        {2400, 1800, false, 2133, 1600},
        {1229, 691, false, 921, 691},  // where it does not, as large as fits
        {1152, 921, true, 1152, 640},
        {500, 300, false, 533, 400},   // never below the picture's own size
    };
    for (const Desk &d : desks) {
        default_window_size(d.room_w, d.room_h, d.square, w, h);
        EXPECT_EQ(w, d.w) << d.room_w << "x" << d.room_h;
        EXPECT_EQ(h, d.h) << d.room_w << "x" << d.room_h;
    }
}

TEST(Layout, AScaleAskedForIsHeldToTheDesktop) {
    struct Case {
        int scale, room_w, room_h;
        bool square;
        int w, h;
        bool held;
    };
    const Case cases[] = {
        {2, 1920, 1080, false, 1066, 800, false},
        {3, 1600, 1200, false, 1600, 1200, false},  // exactly the room
        {8, 1920, 1080, false, 1066, 800, true},    // the largest whole multiple that fits
        {8, 1366, 768, false, 1024, 768, true},     // not even twice fits: as large as fits
        {2, 1366, 768, true, 1366, 758, true},
    };
    for (const Case &c : cases) {
        int w, h;
        EXPECT_EQ(scaled_window_size(c.scale, c.room_w, c.room_h, c.square, w, h), c.held) << c.scale;
        EXPECT_EQ(w, c.w) << c.scale << " on " << c.room_w << "x" << c.room_h;
        EXPECT_EQ(h, c.h) << c.scale << " on " << c.room_w << "x" << c.room_h;
    }
}

// Sharp at every size: each target pixel shows one source pixel or mixes two
// neighbours, each source pixel is shown, and each edge between two source
// pixels is blurred over at most one target pixel.
TEST(SharpScaling, AxesMixOnlyNeighboursAndBlurEachEdgeOverOnePixelAtMost) {
    const int sizes[][2] = {{720, 720}, {720, 1440}, {720, 1066}, {720, 1024}, {720, 1920},
                            {400, 768}, {400, 1080}, {400, 1066}, {720, 533}, {400, 300}};
    for (const auto &size : sizes) {
        const int source = size[0], target = size[1];
        const ScaleAxis axis = sharp_axis(source, target);
        ASSERT_EQ(int(axis.index.size()), target);
        std::vector<int> blurred(source, 0);  // edge i: between source pixels i and i + 1
        int last_shown = -1, shown_pixels = 0;
        for (int x = 0; x < target; ++x) {
            const int i = axis.index[x], t = axis.weight[x];
            ASSERT_LE(i + 1, source - 1) << source << "->" << target << " at " << x;
            ASSERT_LE(t, int(FULL_WEIGHT));
            if (t > 0 && t < int(FULL_WEIGHT)) ++blurred[i];
            const int shown = t * 2 < int(FULL_WEIGHT) ? i : i + 1;  // the nearer
            ASSERT_GE(shown, last_shown) << source << "->" << target << " at " << x;
            if (shown != last_shown) ++shown_pixels;
            last_shown = shown;
        }
        if (target >= source) {
            EXPECT_EQ(shown_pixels, source) << source << "->" << target;
            EXPECT_LE(*std::max_element(blurred.begin(), blurred.end()), 1) << source << "->" << target;
        }
        if (target % source == 0) {
            EXPECT_EQ(std::count(blurred.begin(), blurred.end(), 1), 0) << source << "->" << target;
        }
    }
}

struct Scaled {
    int w, h;
    std::vector<uint32_t> pixels;
};

Scaled scale(const std::vector<uint32_t> &picture, int w, int h, bool swap) {
    Scaled out{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    SharpScaler(w, h).scale(picture.data(), {{0, H}, 0, W}, out.pixels.data(), w, swap);
    return out;
}

std::vector<uint32_t> test_picture() {
    std::vector<uint32_t> p(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) p[y * W + x] = (x * 7 + y * 3) % 5 == 0 ? 0xFF5555FFu : 0xFFAA0000u;
    return p;
}

TEST(SharpScaling, WholeMultiplesArePixelCopiesAndRedAndBlueSwapOnRequest) {
    const std::vector<uint32_t> picture = test_picture();
    for (int k : {1, 2, 3}) {
        const Scaled s = scale(picture, W * k, H * k, false);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                ASSERT_EQ(s.pixels[size_t(y) * s.w + x], picture[(y / k) * W + x / k]) << k << "x at " << x << "," << y;
    }
    const Scaled swapped = scale(picture, W, H, true);
    EXPECT_EQ(picture[0], 0xFF5555FFu);
    EXPECT_EQ(swapped.pixels[0], 0xFFFF5555u);  // bytes blue, green, red, 255
}

// Window sizes: small, odd, pixel for pixel, the default, lines mixed, large,
// tall and wide, and narrower than a vector.
const int SCALED_SIZES[][2] = {{360, 200}, {533, 300}, {721, 401}, {720, 400}, {1066, 800}, {1024, 768},
                               {1067, 803}, {2560, 1440}, {400, 1000}, {1920, 250}, {3, 2}};

// The target indices from first to end - 1 that show a source index from a to
// b - 1, walked one by one; first at target and end 0 where none does.
struct Walked {
    int first, end;
};
Walked walk(const ScaleAxis &axis, int a, int b) {
    const int target = int(axis.index.size());
    Walked w{target, 0};
    for (int x = 0; x < target; ++x) {
        const int i = axis.index[x], t = axis.weight[x];
        const bool shows = (t < int(FULL_WEIGHT) && i >= a && i < b) || (t > 0 && i + 1 >= a && i + 1 < b);
        if (!shows) continue;
        w.first = std::min(w.first, x);
        w.end = x + 1;
    }
    return w;
}

// Every single source index, and runs of many lengths from many starts.
std::vector<std::pair<int, int>> source_runs(int source) {
    std::vector<std::pair<int, int>> runs;
    for (int a = 0; a < source; ++a) runs.push_back({a, a + 1});
    for (int a = 0; a < source; a += 7)
        for (int b = a + 2; b <= source; b += 13) runs.push_back({a, b});
    runs.push_back({0, source});
    return runs;
}

TEST(SharpScaling, TheTargetLinesAndColumnsShowingAnAreaAreThoseAWalkOfTheAxesFinds) {
    for (const auto &size : SCALED_SIZES) {
        const int w = size[0], h = size[1];
        const SharpScaler scaler(w, h);
        const ScaleAxis lines = sharp_axis(H, h), columns = sharp_axis(W, w);
        for (const auto &[a, b] : source_runs(H)) {
            const Walked walked = walk(lines, a, b);
            const emu::RowRange found = scaler.lines_showing({a, b});
            ASSERT_EQ(found.empty(), walked.first >= walked.end) << w << "x" << h << " lines " << a << "-" << b;
            if (found.empty()) continue;
            ASSERT_EQ(found.first, walked.first) << w << "x" << h << " lines " << a << "-" << b;
            ASSERT_EQ(found.last, walked.end) << w << "x" << h << " lines " << a << "-" << b;
        }
        for (const auto &[a, b] : source_runs(W)) {
            const Walked walked = walk(columns, a, b);
            int first, end;
            scaler.target_columns(a, b, first, end);
            ASSERT_EQ(first >= end, walked.first >= walked.end) << w << "x" << h << " columns " << a << "-" << b;
            if (first >= end) continue;
            ASSERT_EQ(first, walked.first - walked.first % 4) << w << "x" << h << " columns " << a << "-" << b;
            ASSERT_EQ(end, walked.end) << w << "x" << h << " columns " << a << "-" << b;
        }
        EXPECT_TRUE(scaler.lines_showing({5, 5}).empty());
        EXPECT_TRUE(scaler.lines_showing({H, H + 3}).empty());
    }
}

// A picture with no pattern to hide a pixel taken from the wrong place.
std::vector<uint32_t> noise_picture(uint32_t seed) {
    std::vector<uint32_t> p(W * H);
    uint32_t state = seed;
    for (uint32_t &pixel : p) {
        state = state * 1664525u + 1013904223u;
        pixel = state | 0xFF000000u;
    }
    return p;
}

// Each area changed in turn, scaled by one scaler (so that what one area
// leaves behind cannot pass for another's pixels): it writes the target pixels
// that show the area, they equal a whole scaling of the changed picture, and
// every pixel that the change moves is among them.
TEST(SharpScaling, ExactlyThePixelsShowingAChangedAreaAreWrittenAndTheyEqualAWholeScaling) {
    const std::vector<uint32_t> before = noise_picture(1), other = noise_picture(2);
    const Area areas[] = {
        {{100, 108}, 270, 279},  // a cell
        {{192, 208}, 549, 648},  // a menu label
        {{3, 4}, 0, 1},          // a pixel in the corner
        {{390, 400}, 700, 720},  // the last corner
        {{0, H}, 353, 358},      // a few columns
        {{201, 203}, 0, W},      // a few lines
        {{0, H}, 0, W},
    };
    for (const auto &size : SCALED_SIZES) {
        const int w = size[0], h = size[1];
        SharpScaler scaler(w, h);
        const Scaled whole_before = scale(before, w, h, true);
        for (const Area &changed : areas) {
            std::vector<uint32_t> picture = before;
            for (int y = changed.rows.first; y < changed.rows.last; ++y)
                for (int x = changed.left; x < changed.right; ++x) picture[y * W + x] = other[y * W + x];
            const Scaled whole = scale(picture, w, h, true);
            Scaled part{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
            const Area written = scaler.scale(picture.data(), changed, part.pixels.data(), w, true);
            int left, right;
            scaler.target_columns(changed.left, changed.right, left, right);
            const emu::RowRange lines = scaler.lines_showing(changed.rows);
            ASSERT_EQ(written.empty(), lines.empty() || left >= right) << w << "x" << h;
            if (!written.empty()) {
                ASSERT_EQ(written.rows.first, lines.first) << w << "x" << h;
                ASSERT_EQ(written.rows.last, lines.last) << w << "x" << h;
                ASSERT_EQ(written.left, left) << w << "x" << h;
                ASSERT_EQ(written.right, right) << w << "x" << h;
            }
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const bool inside = y >= written.rows.first && y < written.rows.last && x >= written.left &&
                                        x < written.right;
                    const size_t i = size_t(y) * w + x;
                    ASSERT_EQ(part.pixels[i], inside ? whole.pixels[i] : 0u)
                        << w << "x" << h << " area at " << changed.left << "," << changed.rows.first << ": " << x
                        << "," << y;
                    if (!inside) {
                        ASSERT_EQ(whole.pixels[i], whole_before.pixels[i])
                            << w << "x" << h << " changed, not written: " << x << "," << y;
                    }
                }
            }
        }
    }
}

// A cell's target pixels are those under it, a pixel's blur either side, the
// left edge down to a whole vector.
TEST(SharpScaling, AChangedCellWritesLittleMoreThanTheTargetPixelsUnderIt) {
    const Area cell{{100, 108}, 270, 279};
    for (const auto &size : {std::pair{1066, 800}, std::pair{1024, 768}, std::pair{1440, 1080}, std::pair{720, 400}}) {
        const int w = size.first, h = size.second;
        const emu::RowRange lines = SharpScaler(w, h).lines_showing(cell.rows);
        int left, right;
        SharpScaler(w, h).target_columns(cell.left, cell.right, left, right);
        EXPECT_GE(lines.first, 100 * h / H - 1) << w << "x" << h;
        EXPECT_LE(lines.last, (108 * h + H - 1) / H + 1) << w << "x" << h;
        EXPECT_GE(left, 270 * w / W - 1 - 3) << w << "x" << h;
        EXPECT_LE(right, (279 * w + W - 1) / W + 1) << w << "x" << h;
    }
}

}  // namespace
}  // namespace host
