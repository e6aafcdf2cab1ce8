// The picture on the window, which both of the window's threads draw: the
// painter (the latched frame as pixels) and the presenter under one lock.
#ifndef HOST_WINDOW_SHOWN_PICTURE_H
#define HOST_WINDOW_SHOWN_PICTURE_H

#include <memory>
#include <mutex>

#include "pc/emu/picture.h"
#include "presenter.h"

namespace host {

class ShownPicture {
public:
    explicit ShownPicture(std::unique_ptr<Presenter> presenter);
    // The presenter let go; nothing is shown after.
    void close();

    // Whether the presenter presents from any thread; fixed while both threads run.
    bool any_thread() const { return presenter_->any_thread(); }

    // Brings the picture up to `frame`; true when that changed what shows.
    bool show(const emu::Frame &frame);
    // The whole picture again, after an expose or a resize.
    void redraw();
    // The window's new size, for the presenter.
    void resize(int w, int h);
    // The frame shown last; false before the first.
    bool last_frame(emu::Frame &out);

private:
    std::mutex mutex_;
    std::unique_ptr<Presenter> presenter_;
    emu::PicturePainter painter_;
    bool have_picture_ = false;
};

}  // namespace host

#endif
