/*
 * Switches the window between fullscreen and its former place, through SDL or by moving and
 * resizing it directly.
 */
#include "fullscreen.h"

#include "x11_display.h"

namespace host {

bool Fullscreen::on() const { return by_hand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP); }

void Fullscreen::set(bool on) {
    if (on == this->on()) return;
    // A window covered by hand is also given back by hand, even if a window manager has started
    // since.
    if (!by_hand_ && window_manager_runs(window_)) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    if (on) {
        SDL_Rect screen;
        // Without the display's bounds nothing is changed, and the window stays as it was.
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) return;
        SDL_GetWindowPosition(window_, &saved_.x, &saved_.y);
        SDL_GetWindowSize(window_, &saved_.w, &saved_.h);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
    } else {
        SDL_SetWindowSize(window_, saved_.w, saved_.h);
        SDL_SetWindowPosition(window_, saved_.x, saved_.y);
    }
    by_hand_ = on;
}

}  // namespace host
