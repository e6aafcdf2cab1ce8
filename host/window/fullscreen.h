// The window's fullscreen (F11, --fullscreen): through the window manager
// where one runs; on a bare X server, where SDL's request would go unanswered
// and leave a window clipped to its old size, by covering the display with the
// window and giving it back its place after.
#ifndef HOST_WINDOW_FULLSCREEN_H
#define HOST_WINDOW_FULLSCREEN_H

#include <SDL2/SDL.h>

namespace host {

class Fullscreen {
public:
    explicit Fullscreen(SDL_Window *window) : window_(window) {}
    bool on() const;
    void set(bool on);

private:
    SDL_Window *window_;
    bool by_hand_ = false;  // covering the display without a window manager
    SDL_Rect saved_{0, 0, 0, 0};  // the window's place before
};

}  // namespace host

#endif
