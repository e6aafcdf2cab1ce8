#include "presenter.h"

#include <cstdlib>
#include <cstring>

#include "layout.h"
#include "sharp_scaler.h"
#include "shm_presenter.h"
#include "x11_display.h"

namespace host {

namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;
constexpr int PIXEL_BYTES = 4;
constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
const char *const SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"};
const char *const SOFTWARE_DRIVER = "software";

int enlargement(int target, int source) { return (target + source - 1) / source; }

// The picture in a streaming texture. Sharp at any size as on the surface: the
// texture enlarged by nearest neighbour into a target texture of the smallest
// whole multiple at least the window's size, drawn from there smoothed.
class GpuPresenter : public Presenter {
public:
    GpuPresenter(SDL_Renderer *renderer, SDL_Texture *texture, bool square)
        : renderer_(renderer), texture_(texture), square_(square) {}
    ~GpuPresenter() override {
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    void show(const uint32_t *pixels, const emu::PicturePainter::Change &change, bool) override {
        const emu::PicturePainter::Change all{0, {0, H}, 0, W, {}};
        const emu::PicturePainter::Change &part = change.moved ? all : change;
        if (!part.rows.empty() && part.left < part.right) {
            const SDL_Rect rect{part.left, part.rows.first, part.right - part.left, part.rows.last - part.rows.first};
            SDL_UpdateTexture(texture_, &rect, pixels + rect.y * W + rect.x, W * PIXEL_BYTES);
            enlarged_stale_ = true;
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Rect r = picture_rect(w, h, square_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer_);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, source_for(r), nullptr, &dst);
        SDL_RenderPresent(renderer_);  // waits for the vertical blank
    }
    const char *kind() const override { return "gpu"; }

private:
    // The texture to draw into r: the picture itself where no smoothing is
    // needed (a whole scale) or possible, else its whole-multiple enlargement.
    SDL_Texture *source_for(const Rect &r) {
        SDL_SetTextureScaleMode(texture_, whole_scale(r) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        if (whole_scale(r) || r.w <= W || r.h <= H || !SDL_RenderTargetSupported(renderer_)) return texture_;
        const int ew = W * enlargement(r.w, W), eh = H * enlargement(r.h, H);
        if (!enlarged_ || ew != enlarged_w_ || eh != enlarged_h_) {
            if (enlarged_) SDL_DestroyTexture(enlarged_);
            enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, ew, eh);
            if (!enlarged_) return texture_;
            SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
            enlarged_w_ = ew;
            enlarged_h_ = eh;
            enlarged_stale_ = true;
        }
        if (enlarged_stale_) {
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            SDL_SetRenderTarget(renderer_, enlarged_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            enlarged_stale_ = false;
        }
        return enlarged_;
    }

    SDL_Renderer *renderer_;
    SDL_Texture *texture_;
    bool square_;
    SDL_Texture *enlarged_ = nullptr;
    int enlarged_w_ = 0, enlarged_h_ = 0;
    bool enlarged_stale_ = true;
};

// The picture scaled in one pass straight into the window's surface; only the
// lines that show changed rows are written and sent to the display.
class SurfacePresenter : public Presenter {
public:
    SurfacePresenter(SDL_Window *window, bool square) : window_(window), square_(square) {}
    ~SurfacePresenter() override { SDL_FreeSurface(staging_); }

    void show(const uint32_t *pixels, const emu::PicturePainter::Change &change, bool full) override {
        SDL_Surface *surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const Rect r = picture_rect(surface->w, surface->h, square_);
        if (surface != surface_ || !(r == rect_)) full = true;
        surface_ = surface;
        rect_ = r;
        if (r.w == 0 || r.h == 0) return;
        if (!scaler_ || scaler_->width() != r.w || scaler_->height() != r.h) scaler_.reset(new SharpScaler(r.w, r.h));
        Area area{change.rows, change.left, change.right};
        const bool moved = change.moved && !full && move(surface, change.moved);
        if (full || (change.moved && !moved)) area = {{0, H}, 0, W};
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
    const char *kind() const override { return "surface"; }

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

bool software_gl(SDL_Renderer *renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (std::strcmp(info.name, SOFTWARE_DRIVER) == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char *(*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char *name = get_string ? reinterpret_cast<const char *>(get_string(GL_RENDERER_NAME)) : nullptr;
    if (!name) return false;
    for (const char *soft : SOFTWARE_RASTERISERS)
        if (std::strstr(name, soft)) return true;
    return false;
}

// SDL's renderer, where the display has a GPU or a renderer is asked for by
// name. A display that offers direct rendering but whose GL turns out to be a
// software rasteriser gets the surface after all.
std::unique_ptr<Presenter> gpu_presenter(SDL_Window *window, bool square_pixels) {
    const char *asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked ? std::strcmp(asked, SOFTWARE_DRIVER) == 0 : !display_has_gpu(window)) return nullptr;
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) return nullptr;
    SDL_Texture *texture =
        asked || !software_gl(renderer)
            ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, W, H)
            : nullptr;
    if (!texture) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::unique_ptr<Presenter>(new GpuPresenter(renderer, texture, square_pixels));
}

}  // namespace

std::unique_ptr<Presenter> Presenter::create(SDL_Window *window, bool square_pixels) {
    if (std::unique_ptr<Presenter> gpu = gpu_presenter(window, square_pixels)) return gpu;
    if (std::unique_ptr<Presenter> shm = shm_presenter(window, square_pixels)) return shm;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // else SDL opens a GL context to decide
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::unique_ptr<Presenter>(new SurfacePresenter(window, square_pixels));
}

}  // namespace host
