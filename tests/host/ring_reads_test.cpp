#include "host/window/ring_reads.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// A ring of 12 lines holding a picture of 8: the requests sent read the lines
// a picture at their top showed; a write waits only where one of them reads.
TEST(RingReads, AWriteWaitsOnlyForLinesThatARequestSentReads) {
    constexpr int RING = 12;
    struct Case {
        const char *what;
        std::vector<RingSpan> sent;
        RingSpan written;
        bool waits;
    };
    const Case cases[] = {
        {"nothing sent", {}, {0, 8}, false},
        {"the lines shown, in place", {{0, 8}}, {3, 4}, true},
        {"the margin below", {{0, 8}}, {8, 12}, false},
        {"past the margin, wrapped onto the first line", {{0, 8}}, {8, 13}, true},
        {"the margin above", {{0, 8}}, {-4, 0}, false},
        {"past the margin above, onto the last line", {{0, 8}}, {-5, 0}, true},
        {"two steps down, the margin left", {{0, 8}, {2, 10}}, {10, 12}, false},
        {"two steps down, wrapped onto the first step's", {{0, 8}, {2, 10}}, {10, 13}, true},
        {"a step down and back, onto the first step's", {{0, 8}, {2, 10}}, {0, 2}, true},
        {"a wrapped ring far on", {{120, 128}}, {128, 132}, false},
        {"a wrapped ring far on, onto its lines", {{120, 128}}, {132, 133}, true},
        {"a write as long as the ring", {{0, 1}}, {4, 16}, true},
        {"requests spanning the ring", {{0, 8}, {6, 14}}, {14, 15}, true},
        {"nothing written", {{0, 8}}, {3, 3}, false},
    };
    for (const Case &c : cases) {
        RingReads reads(RING);
        for (const RingSpan &lines : c.sent) reads.sent(lines);
        EXPECT_EQ(reads.may_read(c.written), c.waits) << c.what;
        reads.done();
        EXPECT_FALSE(reads.may_read(c.written)) << c.what << ", after the server has done";
    }
}

}  // namespace
}  // namespace host
