/*
 * Passes the newest frame from one thread to another and wakes the receiver only when there is
 * something to take. hand_over presents first where the presenter allows it, then fills the
 * mailbox and raises the wakeup if put says so; otherwise take presents. The mutex covers the
 * mailbox alone and is not held while a picture is presented.
 */
#include "handover.h"

#include <SDL2/SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace host {

bool Mailbox::put(const emu::Frame &frame, bool shown) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown && !every_frame_) return false;
    frame_ = frame;
    // frame_ is the newer one by now, so the earlier wakeup fetches it: after B and then C are
    // put, one take gives C.
    if (fresh_) return false;  // woken already
    fresh_ = every_frame_ || !taken_any_ || !emu::same_picture(frame, taken_);
    return fresh_;
}

bool Mailbox::take(emu::Frame &out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fresh_) return false;
    out = taken_ = frame_;
    taken_any_ = true;
    fresh_ = false;
    return true;
}

void Mailbox::want_every_frame(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    every_frame_ = on;
}

Wakeup::Wakeup(uint32_t sdl_event) : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), sdl_event_(sdl_event) {}

Wakeup::~Wakeup() {
    if (fd_ >= 0) close(fd_);
}

void Wakeup::raise() {
    const uint64_t one = 1;
    if (write(fd_, &one, sizeof one) < 0) return;  // full: it is raised already
    if (!sdl_) return;
    SDL_Event e{};
    e.type = sdl_event_;
    SDL_PushEvent(&e);
}

void Wakeup::clear() {
    uint64_t count;
    // One read sets the count back to zero, however many raises came before.
    while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

// on_present is held by reference, so the caller's function must outlive this object.
FrameHandOver::FrameHandOver(ShownPicture &picture, const std::function<void(uint64_t)> &on_present,
                             uint32_t sdl_event)
    : picture_(picture), machine_presents_(picture.any_thread()), on_present_(on_present), wakeup_(sdl_event) {}

void FrameHandOver::hand_over(const emu::Frame &frame) {
    if (machine_presents_) present(frame);
    if (mailbox_.put(frame, machine_presents_)) wakeup_.raise();
}

bool FrameHandOver::take(emu::Frame &frame) {
    if (!mailbox_.take(frame)) return false;
    if (!machine_presents_) present(frame);
    return true;
}

void FrameHandOver::present(const emu::Frame &frame) {
    if (picture_.show(frame) && on_present_) on_present_(frame.number);
}

}  // namespace host
