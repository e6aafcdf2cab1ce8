/*
 * Every call holds one mutex throughout, so the painter's pixels cannot change while the presenter
 * reads them on another thread.
 */
#include "shown_picture.h"

namespace host {

ShownPicture::ShownPicture(std::unique_ptr<Presenter> presenter) : presenter_(std::move(presenter)) {}

void ShownPicture::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only once no thread will show, redraw or resize again: they use presenter_ without a null
    // test.
    presenter_.reset();
}

bool ShownPicture::show(const emu::Frame &frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    const emu::RowRange rows = painter_.update(frame);
    const bool first = !have_picture_;
    have_picture_ = true;
    // The first frame goes on even with no changed rows, as the window holds no picture yet.
    if (rows.empty() && !first) return false;  // the same picture as the last one
    presenter_->show(painter_.pixels(), painter_.width(), painter_.last_change(), first);
    return true;
}

void ShownPicture::redraw() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The empty change is overridden by full.
    if (have_picture_) presenter_->show(painter_.pixels(), painter_.width(), {}, true);
}

void ShownPicture::resize(int w, int h) {
    std::lock_guard<std::mutex> lock(mutex_);
    presenter_->resize(w, h);
}

bool ShownPicture::last_frame(emu::Frame &out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (have_picture_) out = painter_.frame();
    return have_picture_;
}

}  // namespace host
