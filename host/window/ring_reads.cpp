#include "ring_reads.h"

#include <algorithm>

namespace host {

namespace {

bool overlap(const RingSpan &a, const RingSpan &b) { return a.first < b.last && b.first < a.last; }

}  // namespace

void RingReads::sent(const RingSpan &lines) {
    if (lines.empty()) return;
    pending_ = pending_.empty() ? lines
                                : RingSpan{std::min(pending_.first, lines.first), std::max(pending_.last, lines.last)};
}

bool RingReads::may_read(const RingSpan &lines) const {
    if (pending_.empty() || lines.empty()) return false;
    if (pending_.last - pending_.first >= ring_ || lines.last - lines.first >= ring_) return true;
    const RingSpan before{pending_.first - ring_, pending_.last - ring_};
    const RingSpan after{pending_.first + ring_, pending_.last + ring_};
    return overlap(lines, pending_) || overlap(lines, before) || overlap(lines, after);
}

}  // namespace host
