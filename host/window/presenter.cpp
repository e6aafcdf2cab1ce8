/*
 * Tries the makers in table order and stops at the first success; a failed try leaves `presenter`
 * null.
 */
#include "presenter.h"

namespace host {

const PresenterChoice *choose_presenter(SDL_Window *window, bool square_pixels,
                                        std::unique_ptr<Presenter> &presenter) {
    for (const PresenterChoice &choice : PRESENTERS)
        if ((presenter = choice.make(window, square_pixels))) return &choice;
    return nullptr;
}

}  // namespace host
