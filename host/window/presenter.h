// Puts the picture on the window, filling it at any size in the picture's
// shape, sharp (sharp_scaler.h), letterboxed on black: through the GPU with
// vsync where the display has one, otherwise in one pass straight into the
// window's surface, holding no GPU driver at all.
#ifndef HOST_WINDOW_PRESENTER_H
#define HOST_WINDOW_PRESENTER_H

#include <SDL2/SDL.h>

#include <memory>

#include "pc/emu/picture.h"

namespace host {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the picture (emu::PicturePainter's pixels), which changed since
    // the last call as `change` says; `full` after a resize or an expose, when
    // the whole window is to be drawn.
    virtual void show(const uint32_t *pixels, const emu::PicturePainter::Change &change, bool full) = 0;
    // The way chosen, for messages and measurements: "gpu", "x11-shm" or "surface".
    virtual const char *kind() const = 0;
    // Whether show may be called from any thread, one at a time: true where it
    // calls nothing of SDL's. Such a presenter asks SDL nothing after it is
    // made; the window's thread hands it the window's size with resize.
    virtual bool any_thread() const { return false; }
    // The window's new size, in pixels; from SDL's thread.
    virtual void resize(int, int) {}

    // The presenter for the window; null with SDL's reason in SDL_GetError().
    // SDL_RENDER_DRIVER chooses: "software" the surface, any other SDL's
    // renderer of that name.
    static std::unique_ptr<Presenter> create(SDL_Window *window, bool square_pixels);
};

}  // namespace host

#endif
