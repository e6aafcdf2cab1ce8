// The picture handed to the X server through shared memory (MIT-SHM), for a
// window on an X11 display without a GPU. The scaled picture is kept in a
// shared image as a ring of lines, a margin taller than the picture: a scroll
// step writes only the lines it brings in and hands the server the picture
// from the ring's new top, in one request or two where the ring wraps, so the
// picture is never copied in this process. The puts go on a connection of the
// presenter's own, each telling when the server has done reading it, so that
// rewriting lines a put read a frame ago waits for nothing: only a line that
// the server may be reading still holds the presenter up. It calls nothing of
// SDL's once made, so it presents from any thread, one at a time.
#ifndef HOST_WINDOW_SHM_PRESENTER_H
#define HOST_WINDOW_SHM_PRESENTER_H

#include <SDL2/SDL.h>

#include <memory>

#include "presenter.h"

namespace host {

// Null where the window is not on X11, the server has no MIT-SHM or cannot
// share this process's memory (a remote display), or its pixels are not
// 32-bit RGB.
std::unique_ptr<Presenter> shm_presenter(SDL_Window *window, bool square_pixels);

}  // namespace host

#endif
