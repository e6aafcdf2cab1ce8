/*
 * Checks the record of which lines of a ring buffer the server may still be reading, which decides
 * whether a write has to wait. Spans go in with the number of the request that reads them,
 * completions take them out again, and the question is asked of the span about to be written. A
 * table covers overlap, wrapping and the order of completions; a second test covers request
 * numbers that wrap past 32 bits.
 */
#include "host/window/ring_reads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace host {
namespace {

// A ring of 12 lines holding a picture of 8: the requests sent, numbered 1,
// 2... in order, read the lines a picture at their top showed; a write waits
// only where one of them that the server has not yet completed reads.
TEST(RingReads, AWriteWaitsOnlyForLinesThatARequestNotCompletedReads) {
    constexpr int RING = 12;
    struct Case {
        const char *what;
        std::vector<RingSpan> sent;
        // Completions are given in this order. Each drops its own request and those numbered
        // before it, so 2 alone clears requests 1 and 2, while 0 clears nothing.
        std::vector<uint32_t> completed;
        RingSpan written;
        bool waits;
        // Requests still held after the completions; one that reads no lines is not counted.
        size_t pending;
    };
    const Case cases[] = {
        {"nothing sent", {}, {}, {0, 8}, false, 0},
        {"the lines shown, in place", {{0, 8}}, {}, {3, 4}, true, 1},
        {"the margin below", {{0, 8}}, {}, {8, 12}, false, 1},
        {"past the margin, wrapped onto the first line", {{0, 8}}, {}, {8, 13}, true, 1},
        {"the margin above", {{0, 8}}, {}, {-4, 0}, false, 1},
        {"past the margin above, onto the last line", {{0, 8}}, {}, {-5, 0}, true, 1},
        {"two steps down, the margin left", {{0, 8}, {2, 10}}, {}, {10, 12}, false, 2},
        {"two steps down, wrapped onto the first step's", {{0, 8}, {2, 10}}, {}, {10, 13}, true, 2},
        {"a step down and back, onto the first step's", {{0, 8}, {2, 10}}, {}, {0, 2}, true, 2},
        {"a wrapped ring far on", {{120, 128}}, {}, {128, 132}, false, 1},
        {"a wrapped ring far on, onto its lines", {{120, 128}}, {}, {132, 133}, true, 1},
        {"far back in the ring, onto its lines", {{-120, -112}}, {}, {-105, -104}, true, 1},
        {"a write as long as the ring", {{0, 1}}, {}, {4, 16}, true, 1},
        {"requests spanning the ring", {{0, 8}, {6, 14}}, {}, {14, 15}, true, 2},
        {"nothing written", {{0, 8}}, {}, {3, 3}, false, 1},
        {"a request that reads nothing", {{}}, {}, {0, 12}, false, 0},
        {"the request completed", {{0, 8}}, {1}, {3, 4}, false, 0},
        {"the older of two completed, onto the older's", {{0, 2}, {4, 6}}, {1}, {0, 2}, false, 1},
        {"the older of two completed, onto the newer's", {{0, 2}, {4, 6}}, {1}, {4, 6}, true, 1},
        {"the older's completion taken twice", {{0, 2}, {4, 6}}, {1, 1}, {4, 6}, true, 1},
        {"the newer completed, the older refused with no completion", {{0, 2}, {4, 6}}, {2}, {0, 6}, false, 0},
        {"the completions in turn", {{0, 2}, {4, 6}, {0, 8}}, {1, 2, 3}, {0, 8}, false, 0},
        {"word of a request older than any sent", {{0, 8}}, {0}, {3, 4}, true, 1},
        {"word of a request not sent", {{0, 8}}, {7}, {3, 4}, false, 0},
    };
    for (const Case &c : cases) {
        RingReads reads(RING);
        for (size_t i = 0; i < c.sent.size(); ++i) reads.sent(c.sent[i], uint32_t(i + 1));
        for (uint32_t request : c.completed) reads.completed(request);
        EXPECT_EQ(reads.may_read(c.written), c.waits) << c.what;
        EXPECT_EQ(reads.pending(), c.pending) << c.what;
        // Ends all outstanding reads at once, whatever completions came, so no span has to wait
        // any more.
        reads.done();
        EXPECT_FALSE(reads.may_read(c.written)) << c.what << ", after the server has done";
    }
}

// The connection's sequence numbers wrap: a request numbered just past the
// wrap is younger than one just before it.
TEST(RingReads, RequestsAreOrderedAcrossTheWrapOfTheirNumbers) {
    // The number after this one is 0. Compared as plain integers, 0 would count as older, and
    // completing LAST would drop both requests.
    constexpr uint32_t LAST = UINT32_MAX;
    RingReads reads(12);
    reads.sent({0, 8}, LAST);
    reads.sent({0, 8}, 0);
    reads.completed(LAST);
    // Both requests read the same lines, so a wait here can only come from request 0 still being
    // held.
    EXPECT_TRUE(reads.may_read({3, 4}));
    EXPECT_EQ(reads.pending(), 1u);
    reads.completed(0);
    EXPECT_FALSE(reads.may_read({3, 4}));
}

}  // namespace
}  // namespace host
