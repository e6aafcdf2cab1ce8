// Puts the picture on the window, filling it at any size in the picture's
// shape, sharp (sharp_scaler.h), letterboxed on black. Three ways, tried in
// the order of PRESENTERS below.
#ifndef HOST_WINDOW_PRESENTER_H
#define HOST_WINDOW_PRESENTER_H

#include <SDL2/SDL.h>

#include <memory>

#include "pc/emu/picture.h"

namespace host {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the picture (emu::PicturePainter's pixels, `width` of each line:
    // 720 or 640, shown in the same place either way), which changed since
    // the last call as `change` says; `full` after a resize or an expose, when
    // the whole window is to be drawn.
    virtual void show(const uint32_t *pixels, int width, const emu::PicturePainter::Change &change, bool full) = 0;
    // Whether show may be called from any thread, one at a time: true where it
    // calls nothing of SDL's. Such a presenter asks SDL nothing after it is
    // made; the window's thread hands it the window's size with resize.
    virtual bool any_thread() const { return false; }
    // The window's new size, in pixels; from SDL's thread.
    virtual void resize(int, int) {}
};

// Each makes its presenter for the window, or null where it cannot present on
// it (SDL's reason in SDL_GetError()).
using PresenterMaker = std::unique_ptr<Presenter> (*)(SDL_Window *window, bool square_pixels);
std::unique_ptr<Presenter> gpu_presenter(SDL_Window *window, bool square_pixels);      // gpu_presenter.cpp
std::unique_ptr<Presenter> shm_presenter(SDL_Window *window, bool square_pixels);      // x11_shm_server.cpp
std::unique_ptr<Presenter> surface_presenter(SDL_Window *window, bool square_pixels);  // surface_presenter.cpp

struct PresenterChoice {
    const char *kind;  // the name `dusk --verbose` prints
    PresenterMaker make;
};

// The presenters in the order of choice: the window takes the first that
// presents on it.
inline const PresenterChoice PRESENTERS[] = {
    // SDL's renderer, waiting for the vertical blank; on the window's thread.
    // Taken where SDL_RENDER_DRIVER names a renderer other than "software"
    // (SDL_RENDER_DRIVER=opengl: llvmpipe under Xvfb), or where it is unset,
    // the display offers direct rendering (DRI3 or DRI2 on X11; any display
    // but X11) and its GL is no software rasteriser (llvmpipe costs more than
    // the ways below and holds tens of megabytes of driver).
    {"gpu", gpu_presenter},
    // The X server reads the scaled picture from memory shared with it
    // (MIT-SHM); on the machine's thread. Taken on X11 where the server has
    // MIT-SHM and can reach this process's memory and the window is 32-bit
    // RGB, whatever SDL_RENDER_DRIVER says but a renderer's name: a server
    // without it (Xvfb -extension MIT-SHM) or a remote one leaves the surface.
    {"x11-shm", shm_presenter},
    // The picture scaled straight into SDL's surface of the window; on the
    // window's thread. Every other window.
    {"surface", surface_presenter},
};

// The first of PRESENTERS that presents on the window, its presenter in
// `presenter`; null with SDL's reason in SDL_GetError() where none does.
const PresenterChoice *choose_presenter(SDL_Window *window, bool square_pixels,
                                        std::unique_ptr<Presenter> &presenter);

}  // namespace host

#endif
