// Whether the terminal speaks the kitty keyboard protocol, by asking it.
#ifndef HOST_TERMINAL_KITTY_H
#define HOST_TERMINAL_KITTY_H

#include "term_input.h"
#include "tty.h"

namespace host {

// The query: CSI ? u, which only a terminal with the protocol answers, then
// CSI c (primary device attributes), which every terminal answers. A reply to
// the first before the reply to the second means yes. A terminal that answers
// neither within a second counts as a no. Keys typed meanwhile are dropped.
constexpr char KITTY_QUERY[] = "\x1b[?u\x1b[c";
bool detect_kitty_keyboard(Tty &tty);

// The same decision over the replies, once decoded: yes when a KITTY_FLAGS
// reply comes before the first DEVICE_ATTRIBUTES one. Sets `answered` once the
// device attributes came.
bool kitty_in_replies(const std::vector<TermEvent> &events, bool &answered);

}  // namespace host

#endif
