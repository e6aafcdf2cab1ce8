#include "host/window/ring_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

// A ring of 12 lines holding a picture of 8: the requests sent read the lines
// a picture at their top showed; a write waits only where one of them that
// the server has not yet completed reads, the oldest completed first.
TEST(RingReads, AWriteWaitsOnlyForLinesThatARequestNotCompletedReads) {
    constexpr int RING = 12;
    struct Case {
        const char *what;
        std::vector<RingSpan> sent;
        int completed;
        RingSpan written;
        bool waits;
    };
    const Case cases[] = {
        {"nothing sent", {}, 0, {0, 8}, false},
        {"the lines shown, in place", {{0, 8}}, 0, {3, 4}, true},
        {"the margin below", {{0, 8}}, 0, {8, 12}, false},
        {"past the margin, wrapped onto the first line", {{0, 8}}, 0, {8, 13}, true},
        {"the margin above", {{0, 8}}, 0, {-4, 0}, false},
        {"past the margin above, onto the last line", {{0, 8}}, 0, {-5, 0}, true},
        {"two steps down, the margin left", {{0, 8}, {2, 10}}, 0, {10, 12}, false},
        {"two steps down, wrapped onto the first step's", {{0, 8}, {2, 10}}, 0, {10, 13}, true},
        {"a step down and back, onto the first step's", {{0, 8}, {2, 10}}, 0, {0, 2}, true},
        {"a wrapped ring far on", {{120, 128}}, 0, {128, 132}, false},
        {"a wrapped ring far on, onto its lines", {{120, 128}}, 0, {132, 133}, true},
        {"far back in the ring, onto its lines", {{-120, -112}}, 0, {-105, -104}, true},
        {"a write as long as the ring", {{0, 1}}, 0, {4, 16}, true},
        {"requests spanning the ring", {{0, 8}, {6, 14}}, 0, {14, 15}, true},
        {"nothing written", {{0, 8}}, 0, {3, 3}, false},
        {"a request that reads nothing", {{}}, 0, {0, 12}, false},
        {"the request completed", {{0, 8}}, 1, {3, 4}, false},
        {"the older of two completed, onto the older's", {{0, 2}, {4, 6}}, 1, {0, 2}, false},
        {"the older of two completed, onto the newer's", {{0, 2}, {4, 6}}, 1, {4, 6}, true},
        {"a request reading nothing completed first", {{}, {4, 6}}, 1, {4, 6}, true},
        {"more completions than requests", {{0, 8}}, 3, {3, 4}, false},
    };
    for (const Case &c : cases) {
        RingReads reads(RING);
        for (const RingSpan &lines : c.sent) reads.sent(lines);
        for (int i = 0; i < c.completed; ++i) reads.completed();
        EXPECT_EQ(reads.may_read(c.written), c.waits) << c.what;
        EXPECT_EQ(reads.pending(), c.sent.size() - std::min(c.sent.size(), size_t(c.completed))) << c.what;
        reads.done();
        EXPECT_FALSE(reads.may_read(c.written)) << c.what << ", after the server has done";
    }
}

// A request sent after a completion that came with none pending is still
// waited for: a completion is never banked for later requests.
TEST(RingReads, ACompletionBeforeARequestDoesNotCompleteIt) {
    RingReads reads(12);
    reads.completed();
    reads.sent({0, 8});
    EXPECT_TRUE(reads.may_read({3, 4}));
}

}  // namespace
}  // namespace host
