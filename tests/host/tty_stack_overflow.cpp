// Takes the terminal as the viewer does (kitty flags pushed), then exhausts
// its stack: the terminal must be given back before the process dies.
#include "host/terminal/tty.h"

namespace {

int depth(volatile int n) {
    volatile char frame[256];
    frame[0] = char(n);
    return n < 0 ? 0 : depth(n + 1) + frame[0];  // n never goes below 0
}

}  // namespace

int main() {
    host::Tty tty;
    if (!tty.enter()) return 1;
    tty.push_kitty_flags();
    tty.write("deep\r\n");
    return depth(0);
}
