// The lines of a ring that requests sent to the X server may still read: a
// presenter that writes into memory the server reads from waits for it only
// before writing one of those. Each request that reads the ring is kept, by
// its sequence number on the connection, until the server has done with it;
// the server does a connection's requests in the order sent, so word that it
// has done one (its completion, or an error it refused it with) says it has
// done every request sent before it too.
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
    // Request number `request` (the connection's sequence number, which
    // wraps) reads `lines`.
    void sent(const RingSpan &lines, uint32_t request);
    // The server has done with `request` and with every request before it;
    // word of an older request, or of one said before, changes nothing.
    void completed(uint32_t request);
    // Whether writing `lines` could change what a request not yet completed may still read.
    bool may_read(const RingSpan &lines) const;
    // The requests sent and not yet completed.
    size_t pending() const { return pending_.size(); }
    // The server has done with every request sent.
    void done() { pending_.clear(); }

private:
    struct Read {
        RingSpan lines;
        uint32_t request;
    };
    int ring_;
    std::deque<Read> pending_;  // the requests not yet completed, oldest first
};

}  // namespace host

#endif
