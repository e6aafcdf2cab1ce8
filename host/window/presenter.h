// Puts the picture on the window: through the GPU with vsync where there is
// one, straight into the window's surface where OpenGL is only a software
// rasteriser (Xvfb, VNC, a machine without a GPU), since there drawing the
// whole scaled window 70 times a second costs more than the emulated PC.
#ifndef HOST_WINDOW_PRESENTER_H
#define HOST_WINDOW_PRESENTER_H

#include <SDL2/SDL.h>

#include <memory>

#include "pc/emu/picture.h"

namespace host {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the picture (emu::PicturePainter's pixels), of which only `rows`
    // changed since the last call; `full` after a resize or an expose, when the
    // whole window is to be drawn.
    virtual void show(const uint32_t *pixels, emu::RowRange rows, bool full) = 0;
    // The way chosen, for messages and measurements: "gpu" or "surface".
    virtual const char *kind() const = 0;

    // The presenter for the window; null with SDL's reason in SDL_GetError().
    static std::unique_ptr<Presenter> create(SDL_Window *window, bool square_pixels);
};

}  // namespace host

#endif
