// The picture handed to the X server through shared memory (MIT-SHM), for a
// window on an X11 display without a GPU. The scaled picture is kept in a
// shared image as a ring of lines, a margin taller than the picture: a scroll
// step writes only the lines it brings in and hands the server the picture
// from the ring's new top, in one request or two where the ring wraps, so the
// picture is never copied in this process. Each put tells when the server has
// done reading it, so that rewriting lines a put read a frame ago waits for
// nothing: only a line that the server may still be reading holds the
// presenter up. It calls nothing of SDL's, so it presents from any thread, one
// at a time.
#ifndef HOST_WINDOW_SHM_PRESENTER_H
#define HOST_WINDOW_SHM_PRESENTER_H

#include <memory>

#include "presenter.h"
#include "shm_server.h"

namespace host {

// The presenter on `server`, for a window of window_w x window_h; null where
// the server refuses the image.
std::unique_ptr<Presenter> shm_presenter_on(std::unique_ptr<ShmServer> server, bool square_pixels, int window_w,
                                            int window_h);

}  // namespace host

#endif
