// The lines of a ring that requests sent to the X server may still read: a
// presenter that writes into memory the server reads from waits for it only
// before writing one of those.
#ifndef HOST_WINDOW_RING_READS_H
#define HOST_WINDOW_RING_READS_H

#include <cstdint>

namespace host {

// Lines are counted on from the ring's first without wrapping: line n and line
// n + the ring's length are the same line.
struct RingSpan {
    int64_t first = 0, last = 0;
    bool empty() const { return first >= last; }
};

class RingReads {
public:
    explicit RingReads(int ring_lines) : ring_(ring_lines) {}
    // A request that reads `lines` was sent.
    void sent(const RingSpan &lines);
    // Whether writing `lines` could change what a request sent may still read.
    bool may_read(const RingSpan &lines) const;
    // The server has done with every request sent.
    void done() { pending_ = {}; }

private:
    int ring_;
    RingSpan pending_;  // every line read since done, and those between
};

}  // namespace host

#endif
