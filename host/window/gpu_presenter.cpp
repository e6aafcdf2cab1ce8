// The picture through SDL's renderer: a streaming texture, drawn with vsync.
#include <cstring>

#include "layout.h"
#include "presenter.h"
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

    void show(const uint32_t *pixels, int width, const emu::PicturePainter::Change &change, bool full) override {
        // A target texture's pixels do not survive every change of the
        // window (going fullscreen loses them): the whole window is drawn
        // again from the picture itself.
        if (full || width != width_) enlarged_stale_ = true;
        width_ = width;
        const emu::PicturePainter::Change all{0, {0, H}, 0, width, {}};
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
        SDL_Texture *source = source_for(r);
        const SDL_Rect shown{0, 0, source == texture_ ? width_ : enlarged_w_, source == texture_ ? H : enlarged_h_};
        SDL_RenderCopy(renderer_, source, &shown, &dst);
        SDL_RenderPresent(renderer_);  // waits for the vertical blank
    }

private:
    // The texture to draw into r: the picture itself where no smoothing is
    // needed (a whole scale), where r is no larger than it either way (only
    // shrunk), or where no target texture can be had; else its whole-multiple
    // enlargement, also where only one direction grows.
    SDL_Texture *source_for(const Rect &r) {
        const bool whole = whole_scale(r, width_);
        SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        if (whole || (r.w <= width_ && r.h <= H) || !SDL_RenderTargetSupported(renderer_)) return texture_;
        const int ew = width_ * enlargement(r.w, width_), eh = H * enlargement(r.h, H);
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
            const SDL_Rect picture{0, 0, width_, H};
            SDL_RenderCopy(renderer_, texture_, &picture, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            enlarged_stale_ = false;
        }
        return enlarged_;
    }

    SDL_Renderer *renderer_;
    SDL_Texture *texture_;
    bool square_;
    int width_ = W;  // of the picture's lines, the pixels that show
    SDL_Texture *enlarged_ = nullptr;
    int enlarged_w_ = 0, enlarged_h_ = 0;
    bool enlarged_stale_ = true;
};

// Whether the renderer draws with the CPU: SDL's own software renderer, or GL
// on a software rasteriser.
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

}  // namespace

// SDL's renderer, where the display has a GPU or a renderer is asked for by
// name. A display that offers direct rendering but whose GL turns out to be a
// software rasteriser is left to the presenters after this one.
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


}  // namespace host
