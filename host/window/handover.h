// How a latched frame goes from the machine's thread to the window, by one
// path: the machine's thread hands over every frame (hand_over), and the
// window's thread, woken, takes the newest (take).
//
// Where the presenter presents from any thread (the shared-memory presenter),
// hand_over paints and presents the frame right there and wakes the window's
// thread for nothing; it waits on the X server only once a long scroll has
// used up the presenter's ring, and the clock catches up after. Otherwise
// (SDL's renderer, which waits for the vertical blank, or its window surface)
// hand_over leaves the frame in the mailbox and wakes the window's thread, and
// take presents it there. Either way only a frame whose picture differs from
// the one last taken wakes the window's thread (a still page costs it
// nothing), except while the window counts frames (want_every_frame).
#ifndef HOST_WINDOW_HANDOVER_H
#define HOST_WINDOW_HANDOVER_H

#include <cstdint>
#include <functional>
#include <mutex>

#include "pc/emu/machine.h"
#include "shown_picture.h"

namespace host {

// The newest frame handed over, and whether the window's thread is to take it.
class Mailbox {
public:
    // True when the window is to be woken for the frame. A frame presented
    // already (`shown`) wakes it only while it counts frames.
    bool put(const emu::Frame &frame, bool shown);
    // The newest frame, if one is to be taken since the last take.
    bool take(emu::Frame &out);
    // Every frame, changed or not: the window counts frames (a notice's end).
    void want_every_frame(bool on);

private:
    std::mutex mutex_;
    emu::Frame frame_, taken_;
    bool fresh_ = false, taken_any_ = false, every_frame_ = false;
};

// Wakes the window's thread from the machine's: an eventfd that the window's
// wait watches beside its X connection, where there is one to watch; an SDL
// event otherwise.
class Wakeup {
public:
    explicit Wakeup(uint32_t sdl_event);
    ~Wakeup();
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void use_sdl_events() { sdl_ = true; }  // before the machine's thread starts
    // From any thread.
    void raise();
    // On the window's thread, once woken.
    void clear();

private:
    const int fd_;
    const uint32_t sdl_event_;
    bool sdl_ = false;
};

class FrameHandOver {
public:
    // `on_present` is called after each picture presented, with its frame's
    // number, on the thread that presented it.
    FrameHandOver(ShownPicture &picture, const std::function<void(uint64_t)> &on_present, uint32_t sdl_event);

    Wakeup &wakeup() { return wakeup_; }
    void want_every_frame(bool on) { mailbox_.want_every_frame(on); }

    // On the machine's thread: each latched frame.
    void hand_over(const emu::Frame &frame);
    // On the window's thread, once woken: the newest frame to take, presented
    // here where the machine's thread did not; false where there is none.
    bool take(emu::Frame &frame);

private:
    void present(const emu::Frame &frame);

    ShownPicture &picture_;
    const bool machine_presents_;  // the presenter presents from any thread
    const std::function<void(uint64_t)> &on_present_;
    Mailbox mailbox_;
    Wakeup wakeup_;
};

}  // namespace host

#endif
