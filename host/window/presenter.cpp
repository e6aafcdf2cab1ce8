#include "presenter.h"

#include <cstring>

#include "layout.h"

namespace host {

namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;
constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
const char *const SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"};

class GpuPresenter : public Presenter {
public:
    GpuPresenter(SDL_Renderer *renderer, SDL_Texture *texture, bool square)
        : renderer_(renderer), texture_(texture), square_(square) {}
    ~GpuPresenter() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    void show(const uint32_t *pixels, emu::RowRange rows, bool) override {
        if (!rows.empty()) {
            const SDL_Rect part{0, rows.first, W, rows.last - rows.first};
            SDL_UpdateTexture(texture_, &part, pixels + rows.first * W, W * 4);
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Rect r = picture_rect(w, h, square_);
        SDL_SetTextureScaleMode(texture_, whole_scale(r) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);  // waits for the vertical blank
    }
    const char *kind() const override { return "gpu"; }

private:
    SDL_Renderer *renderer_;
    SDL_Texture *texture_;
    bool square_;
};

class SurfacePresenter : public Presenter {
public:
    SurfacePresenter(SDL_Window *window, bool square) : window_(window), square_(square) {}
    ~SurfacePresenter() override {
        SDL_FreeSurface(source_);
        SDL_FreeSurface(converted_);
    }

    void show(const uint32_t *pixels, emu::RowRange rows, bool full) override {
        SDL_Surface *surface = SDL_GetWindowSurface(window_);
        if (!surface || !surfaces_for(pixels, surface)) return;
        const Rect r = picture_rect(surface->w, surface->h, square_);
        if (surface != surface_ || !(r == rect_)) full = true;
        surface_ = surface;
        rect_ = r;
        if (full) rows = {0, H};
        if (rows.empty() || r.h == 0) return;
        // Whole destination rows for the changed source rows, nearest scaling.
        const int top = r.y + rows.first * r.h / H;
        const int bottom = r.y + (rows.last * r.h + H - 1) / H;
        SDL_Rect src{0, rows.first, W, rows.last - rows.first};
        SDL_Rect dst{r.x, top, r.w, bottom - top};
        convert(src);
        if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_BlitScaled(converted_, &src, surface, &dst);
        if (full) SDL_UpdateWindowSurface(window_);
        else SDL_UpdateWindowSurfaceRects(window_, &dst, 1);
    }
    const char *kind() const override { return "surface"; }

private:
    // The picture's pixels as a surface, and a copy in the window's format, in
    // which the scaled copy is a plain stretch. A new one of either: surface_
    // is cleared so that the next show draws everything.
    bool surfaces_for(const uint32_t *picture, SDL_Surface *window_surface) {
        void *pixels = const_cast<uint32_t *>(picture);
        if (!source_ || source_->pixels != pixels) {
            SDL_FreeSurface(source_);
            source_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, W, H, 32, W * 4, SDL_PIXELFORMAT_RGBA32);
            surface_ = nullptr;
        }
        const Uint32 format = window_surface->format->format;
        if (!converted_ || converted_->format->format != format) {
            SDL_FreeSurface(converted_);
            converted_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, format);
            surface_ = nullptr;
        }
        return source_ && converted_;
    }

    // The changed rows into the window's format: the usual 32-bit XRGB by hand,
    // anything else through SDL.
    void convert(SDL_Rect rows) {
        const Uint32 format = converted_->format->format;
        if (format != SDL_PIXELFORMAT_XRGB8888 && format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_BlitSurface(source_, &rows, converted_, &rows);
            return;
        }
        for (int y = rows.y; y < rows.y + rows.h; ++y) {
            const uint8_t *in = static_cast<const uint8_t *>(source_->pixels) + y * source_->pitch;
            uint32_t *out = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(converted_->pixels) +
                                                         y * converted_->pitch);
            for (int x = 0; x < W; ++x, in += 4) out[x] = 0xFF000000u | in[0] << 16 | in[1] << 8 | in[2];
        }
    }

    SDL_Window *window_;
    bool square_;
    SDL_Surface *source_ = nullptr;   // the picture's pixels, not a copy
    SDL_Surface *converted_ = nullptr;  // the same in the window's format
    SDL_Surface *surface_ = nullptr;    // the window's, as last seen
    Rect rect_{0, 0, 0, 0};
};

bool software_gl(SDL_Renderer *renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (std::strcmp(info.name, "software") == 0) return true;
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

std::unique_ptr<Presenter> Presenter::create(SDL_Window *window, bool square_pixels) {
    SDL_Renderer *renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && !software_gl(renderer)) {
        SDL_Texture *texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                 SDL_TEXTUREACCESS_STREAMING, W, H);
        if (texture) return std::unique_ptr<Presenter>(new GpuPresenter(renderer, texture, square_pixels));
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::unique_ptr<Presenter>(new SurfacePresenter(window, square_pixels));
}

}  // namespace host
