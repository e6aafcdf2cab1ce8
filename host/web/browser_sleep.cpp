// The real clock's sleep in the browser: the machine's stack is unwound
// (Asyncify) and the page runs until the deadline or until it has an event
// for the machine (a key, the focus lost, the page hidden).
#include <emscripten.h>

#include "host/run/clock_sleep.h"

namespace host {

// Resolves with 1 when the page has an event waiting, with 0 at the deadline
// (ms < 0: none).
EM_ASYNC_JS(int, page_sleep, (double ms), { return await Module.page.sleep(ms); });

void prepare_sleeps() {}

int sleep_until(int, const SteadyClock::time_point *deadline) {
    double ms = -1;
    if (deadline) {
        ms = std::chrono::duration<double, std::milli>(*deadline - SteadyClock::now()).count();
        if (ms <= 0) return 0;
    }
    return page_sleep(ms);
}

}  // namespace host
