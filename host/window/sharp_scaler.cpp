#include "sharp_scaler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;
constexpr uint32_t EVEN_BYTES = 0x00FF00FF, ODD_BYTES = 0xFF00FF00;
constexpr int WEIGHT_BITS = 8;
constexpr int HALF_WORD = 16;


// Four pixels, and the same as eight 16-bit halves: a byte of each pixel in
// each half, so that one 16-bit multiply weighs two bytes of a pixel.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
using Halves8 = uint16_t __attribute__((vector_size(16)));
constexpr int VECTOR_PIXELS = 4;
constexpr uint16_t LOW_BYTE = 0x00FF, HIGH_BYTE = 0xFF00;

// Each byte of a and b mixed, b by t/256 (t: each pixel's weight in both its halves).
inline Pixels4 mix(Pixels4 a, Pixels4 b, Halves8 t) {
    const Halves8 s = Halves8{} + uint16_t(FULL_WEIGHT) - t;
    const Halves8 a16 = Halves8(a), b16 = Halves8(b);
    const Halves8 low = ((a16 & LOW_BYTE) * s + (b16 & LOW_BYTE) * t) >> WEIGHT_BITS;
    const Halves8 high = ((a16 >> 8) * s + (b16 >> 8) * t) & HIGH_BYTE;
    return Pixels4(low | high);
}

// Red and blue trade places: the first and third bytes of each pixel.
inline Pixels4 swap_red_blue(Pixels4 p) {
    const Pixels4 even = p & EVEN_BYTES;
    return (p & ODD_BYTES) | ((even << HALF_WORD | even >> HALF_WORD) & EVEN_BYTES);
}

inline Pixels4 load(const uint32_t *p) {
    Pixels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(uint32_t *p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// A lane's source pixel and the next are read in one load, two lanes' pairs
// making a vector; the shuffles part them into the lanes' firsts and seconds.
using Pairs2 = uint64_t __attribute__((vector_size(16)));
constexpr Pixels4 FIRSTS{0, 2, 4, 6}, SECONDS{1, 3, 5, 7};
inline uint64_t load_pair(const uint32_t *p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int round_down(int n) { return n - n % VECTOR_PIXELS; }
int round_up(int n) { return round_down(n + VECTOR_PIXELS - 1); }

// The lowest and the highest source index that target index x shows.
int lowest_shown(const ScaleAxis &axis, int x) { return axis.index[x] + (axis.weight[x] == FULL_WEIGHT); }
int highest_shown(const ScaleAxis &axis, int x) { return axis.index[x] + (axis.weight[x] > 0); }

}  // namespace

ScaleAxis sharp_axis(int source, int target) {
    ScaleAxis axis;
    const int64_t k = std::max(1, (target + source - 1) / source);  // the whole-multiple enlargement
    const int64_t enlarged = source * k;
    for (int64_t x = 0; x < target; ++x) {
        // The centre of target pixel x in enlarged pixels, less a half: (2x + 1) * enlarged / (2 target) - 1/2.
        const int64_t twice = (2 * x + 1) * enlarged - target;
        const int64_t p = std::max<int64_t>(0, twice / (2 * target));
        const int64_t frac = std::max<int64_t>(0, twice - p * 2 * target);  // of 2 * target
        int64_t i = p / k;
        // Between two copies of one source pixel the mix changes nothing.
        int64_t t = (p + 1) / k != i && p + 1 < enlarged ? (frac * FULL_WEIGHT + target) / (2 * target) : 0;
        if (i >= source - 1) i = source - 2, t = FULL_WEIGHT;  // the last pixel, as the second of a pair
        axis.index.push_back(uint16_t(i));
        axis.weight.push_back(uint16_t(t));
    }
    return axis;
}

AxisSpans axis_spans(const ScaleAxis &axis, int source) {
    const int target = int(axis.index.size());
    AxisSpans spans{std::vector<int>(size_t(source), target), std::vector<int>(size_t(source), 0)};
    int c = 0;
    for (int x = 0; x < target; ++x)
        for (; c < source && c <= highest_shown(axis, x); ++c) spans.first[size_t(c)] = x;
    c = source - 1;
    for (int x = target - 1; x >= 0; --x)
        for (; c >= 0 && c >= lowest_shown(axis, x); --c) spans.end[size_t(c)] = x + 1;
    return spans;
}

SharpScaler::SharpScaler(int width, int height, int source_width)
    : width_(width), height_(height), source_width_(source_width), columns_(sharp_axis(source_width, width)),
      lines_(sharp_axis(H, height)), column_spans_(axis_spans(columns_, source_width)), line_spans_(axis_spans(lines_, H)) {
    // Whole vectors of columns; the last vector's spare lanes read pixel 0 and are not stored.
    const size_t padded = size_t(round_up(width));
    column_weights_.assign(padded, 0);
    columns_.index.resize(padded, 0);
    for (int x = 0; x < width; ++x) column_weights_[x] = uint32_t(columns_.weight[x]) * (1u << HALF_WORD | 1u);
}

template <bool SWAP>
void SharpScaler::scale_line(const uint32_t *src, uint32_t *dst, int left, int right) const {
    const uint16_t *index = columns_.index.data();
    const uint32_t *weight = column_weights_.data();
    for (int x = left; x < right; x += VECTOR_PIXELS) {
        const uint16_t *i = index + x;
        const Pixels4 lanes01 = Pixels4(Pairs2{load_pair(src + i[0]), load_pair(src + i[1])});
        const Pixels4 lanes23 = Pixels4(Pairs2{load_pair(src + i[2]), load_pair(src + i[3])});
        const Pixels4 a = __builtin_shuffle(lanes01, lanes23, FIRSTS);
        const Pixels4 b = __builtin_shuffle(lanes01, lanes23, SECONDS);
        Pixels4 p = mix(a, b, Halves8(load(weight + x)));
        if (SWAP) p = swap_red_blue(p);
        if (x + VECTOR_PIXELS <= right) {
            store(dst + x, p);
        } else {
            uint32_t last[VECTOR_PIXELS];
            store(last, p);
            std::memcpy(dst + x, last, sizeof(uint32_t) * size_t(right - x));
        }
    }
}

void SharpScaler::mix_lines(const uint32_t *a, const uint32_t *b, uint32_t t, int from, int to) {
    const Halves8 weight = Halves8{} + uint16_t(t);
    for (int x = from; x < to; x += VECTOR_PIXELS) store(blended_ + x, mix(load(a + x), load(b + x), weight));
}

void SharpScaler::target_columns(int left, int right, int &first, int &end) const {
    left = std::max(left, 0);
    right = std::min(right, source_width_);
    first = width_;
    end = 0;
    if (left >= right || column_spans_.first[size_t(left)] >= column_spans_.end[size_t(right - 1)]) return;
    first = round_down(column_spans_.first[size_t(left)]);
    end = column_spans_.end[size_t(right - 1)];
}

bool whole_line_move(int moved, int height, int &lines) {
    lines = moved * height / H;
    return moved * height % H == 0 && std::abs(lines) < height;
}

void SharpScaler::source_line(int y, int &line, uint32_t &t) const {
    line = lines_.index[y];
    t = lines_.weight[y];
    if (t == FULL_WEIGHT) ++line, t = 0;
}

emu::RowRange SharpScaler::lines_showing(const emu::RowRange &rows) const {
    const int first = std::max(rows.first, 0), last = std::min(rows.last, H);
    if (first >= last) return {height_, 0};
    const emu::RowRange showing{line_spans_.first[size_t(first)], line_spans_.end[size_t(last - 1)]};
    if (showing.empty()) return {height_, 0};
    return showing;
}

Area SharpScaler::scale(const uint32_t *src, const Area &changed, uint32_t *dst, int pitch, bool swap_red_blue) {
    return scale(src, changed, TargetLines{dst, pitch, height_, 0}, swap_red_blue);
}

Area SharpScaler::scale(const uint32_t *src, const Area &changed, const TargetLines &dst, bool swap_red_blue) {
    int left, right;
    target_columns(changed.left, changed.right, left, right);
    const emu::RowRange lines = lines_showing(changed.rows);
    if (left >= right || lines.empty()) return {};
    // The source columns that target columns left to right - 1 read, in whole vectors.
    const int mixed_from = round_down(columns_.index[size_t(left)]);
    const int mixed_to = std::min(W, round_up(columns_.index[size_t(right - 1)] + 2));  // within the line's stride
    int copied_from = -1;  // the source line the last target line shows alone
    for (int y = lines.first; y < lines.last; ++y) {
        int line;
        uint32_t t;
        source_line(y, line, t);
        uint32_t *out = dst.line(y);
        const uint32_t *from = src + line * W;
        if (t == 0 && line == copied_from) {
            std::memcpy(out + left, dst.line(y - 1) + left, sizeof(uint32_t) * size_t(right - left));
        } else {
            if (t) {
                mix_lines(from, from + W, t, mixed_from, mixed_to);
                from = blended_;
            }
            if (swap_red_blue) scale_line<true>(from, out, left, right);
            else scale_line<false>(from, out, left, right);
        }
        copied_from = t == 0 ? line : -1;
    }
    return {lines, left, right};
}

}  // namespace host
