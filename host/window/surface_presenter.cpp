// The picture scaled by the CPU straight into SDL's surface of the window.
#include <cstdlib>
#include <cstring>

#include "layout.h"
#include "presenter.h"
#include "sharp_scaler.h"

namespace host {

namespace {

constexpr int H = emu::PICTURE_HEIGHT;
constexpr int PIXEL_BYTES = 4;

// The picture scaled in one pass straight into the window's surface; only the
// lines that show changed rows are written and sent to the display.
class SurfacePresenter : public Presenter {
public:
    SurfacePresenter(SDL_Window *window, bool square) : window_(window), square_(square) {}
    ~SurfacePresenter() override { SDL_FreeSurface(staging_); }

    void show(const uint32_t *pixels, int width, const emu::PicturePainter::Change &change, bool full) override {
        SDL_Surface *surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const Rect r = picture_rect(surface->w, surface->h, square_);
        if (surface != surface_ || !(r == rect_)) full = true;
        surface_ = surface;
        rect_ = r;
        if (r.w == 0 || r.h == 0) return;
        if (!scaler_ || scaler_->width() != r.w || scaler_->height() != r.h || scaler_->source_width() != width) {
            full = full || (scaler_ && scaler_->source_width() != width);
            scaler_.reset(new SharpScaler(r.w, r.h, width));
        }
        Area area{change.rows, change.left, change.right};
        const bool moved = change.moved && !full && move(surface, change.moved);
        if (full || (change.moved && !moved)) area = {{0, H}, 0, width};
        if (area.empty()) return;
        Area written = draw(surface, pixels, area);
        if (full) {
            black_borders(surface);
            SDL_UpdateWindowSurface(window_);
            return;
        }
        if (moved) written = {{0, r.h}, 0, r.w};
        const SDL_Rect changed{r.x + written.left, r.y + written.rows.first, written.right - written.left,
                               written.rows.last - written.rows.first};
        if (!written.empty()) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }

private:
    // Straight into the surface where its pixels are 32-bit with red and blue
    // in either order; through a staging surface in the picture's order and
    // SDL's conversion otherwise.
    Area draw(SDL_Surface *surface, const uint32_t *pixels, const Area &area) {
        const Uint32 format = surface->format->format;
        const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
        const bool blue_first = little && (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888);
        const bool red_first = little && (format == SDL_PIXELFORMAT_XBGR8888 || format == SDL_PIXELFORMAT_ABGR8888);
        if (blue_first || red_first) {
            if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
            const int pitch = surface->pitch / PIXEL_BYTES;
            uint32_t *at = static_cast<uint32_t *>(surface->pixels) + rect_.y * pitch + rect_.x;
            const Area written = scaler_->scale(pixels, area, at, pitch, blue_first);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            return written;
        }
        if (!staging_ || staging_->w != rect_.w || staging_->h != rect_.h) {
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, rect_.w, rect_.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!staging_) return {};
        }
        const Area written =
            scaler_->scale(pixels, area, static_cast<uint32_t *>(staging_->pixels), staging_->pitch / PIXEL_BYTES, false);
        SDL_Rect from{written.left, written.rows.first, written.right - written.left,
                      written.rows.last - written.rows.first};
        SDL_Rect to{rect_.x + from.x, rect_.y + from.y, from.w, from.h};
        SDL_BlitSurface(staging_, &from, surface, &to);
        return written;
    }

    // The scaled picture moved with the picture, where that is a whole number
    // of lines: false where it is not, and all is to be scaled again.
    bool move(SDL_Surface *surface, int moved) {
        int lines;
        if (!whole_line_move(moved, rect_.h, lines)) return false;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        uint8_t *top = static_cast<uint8_t *>(surface->pixels) + rect_.y * surface->pitch + rect_.x * PIXEL_BYTES;
        const size_t width = size_t(rect_.w) * PIXEL_BYTES;
        const int kept = rect_.h - std::abs(lines);
        if (lines > 0) {
            for (int y = 0; y < kept; ++y) std::memmove(top + y * surface->pitch, top + (y + lines) * surface->pitch, width);
        } else {
            for (int y = kept - 1; y >= 0; --y) std::memmove(top + (y - lines) * surface->pitch, top + y * surface->pitch, width);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }

    void black_borders(SDL_Surface *surface) {
        Rect parts[BORDERS];
        picture_borders(surface->w, surface->h, rect_, parts);
        SDL_Rect borders[BORDERS];
        for (int i = 0; i < BORDERS; ++i) borders[i] = {parts[i].x, parts[i].y, parts[i].w, parts[i].h};
        SDL_FillRects(surface, borders, BORDERS, SDL_MapRGB(surface->format, 0, 0, 0));
    }

    SDL_Window *window_;
    bool square_;
    std::unique_ptr<SharpScaler> scaler_;
    SDL_Surface *staging_ = nullptr;  // only for surfaces of other formats
    SDL_Surface *surface_ = nullptr;  // the window's, as last seen
    Rect rect_{0, 0, 0, 0};
};

}  // namespace

std::unique_ptr<Presenter> surface_presenter(SDL_Window *window, bool square_pixels) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // else SDL opens a GL context to decide
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::unique_ptr<Presenter>(new SurfacePresenter(window, square_pixels));
}

}  // namespace host
