// The lines of a ring that requests sent to the X server may still read: a
// presenter that writes into memory the server reads from waits for it only
// before writing one of those. Each request sent is counted until the server
// says it has done with it; the server does them in the order sent.
#ifndef HOST_WINDOW_RING_READS_H
#define HOST_WINDOW_RING_READS_H

#include <cstddef>
#include <cstdint>
#include <deque>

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
    // A request that reads `lines` was sent: each counts, one that reads no line too.
    void sent(const RingSpan &lines);
    // The server has done with the oldest request not yet completed.
    void completed();
    // Whether writing `lines` could change what a request not yet completed may still read.
    bool may_read(const RingSpan &lines) const;
    // The requests sent and not yet completed.
    size_t pending() const { return pending_.size(); }
    // The server has done with every request sent.
    void done() { pending_.clear(); }

private:
    int ring_;
    std::deque<RingSpan> pending_;  // the requests not yet completed, oldest first
};

}  // namespace host

#endif
