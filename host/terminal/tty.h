// The controlling terminal for the length of a run: raw mode, the alternate
// screen, no cursor, and (where pushed) the kitty keyboard flags; all given
// back on every way out: the end of the run, exit(), and every signal whose
// default action ends the process, which then ends by that signal (a crash on
// an exhausted stack too: the handlers run on a stack of their own). Ctrl-Z
// (SIGTSTP) gives the terminal back while stopped, and SIGCONT takes it again.
//
// One at a time: the signal handlers restore from static state.
#ifndef HOST_TERMINAL_TTY_H
#define HOST_TERMINAL_TTY_H

#include <cstddef>
#include <string>

namespace host {

class Tty {
public:
    // Opens /dev/tty and takes it over; false (with errno set) when there is
    // no terminal.
    bool enter();
    // Gives the terminal back as it was; safe to call more than once.
    void leave();
    ~Tty() { leave(); }

    // The terminal reads kitty keyboard reports until it is given back.
    void push_kitty_flags();

    int fd() const;
    // Writes all of text to the terminal.
    void write(const std::string &text) const;
    // The terminal's size in cells; false when it cannot be read.
    bool size(int &columns, int &rows) const;
    // True once after each SIGWINCH and each SIGCONT: the size or the
    // contents of the terminal may have changed, and every cell is redrawn.
    bool redraw_due();
};

}  // namespace host

#endif
