#include "ring_reads.h"

namespace host {

namespace {

bool overlap(const RingSpan &a, const RingSpan &b) { return a.first < b.last && b.first < a.last; }

// Whether `a` and `b` share a line of a ring of `ring` lines.
bool overlap_in_ring(const RingSpan &a, const RingSpan &b, int ring) {
    if (a.empty() || b.empty()) return false;
    if (a.last - a.first >= ring || b.last - b.first >= ring) return true;
    const int64_t turns = (a.first - b.first) / ring;  // b moved to a's turn of the ring, give or take one
    for (int64_t t = turns - 1; t <= turns + 1; ++t)
        if (overlap(a, {b.first + t * ring, b.last + t * ring})) return true;
    return false;
}

// Whether request `a` was sent no later than `b`: the numbers wrap, and a
// request is never left pending for half their range.
bool not_after(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

}  // namespace

void RingReads::sent(const RingSpan &lines, uint32_t request) {
    if (!lines.empty()) pending_.push_back({lines, request});
}

void RingReads::completed(uint32_t request) {
    while (!pending_.empty() && not_after(pending_.front().request, request)) pending_.pop_front();
}

bool RingReads::may_read(const RingSpan &lines) const {
    for (const Read &read : pending_)
        if (overlap_in_ring(lines, read.lines, ring_)) return true;
    return false;
}

}  // namespace host
