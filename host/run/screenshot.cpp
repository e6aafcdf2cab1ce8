/*
 * Draws a frame and encodes it as PNG in memory before any file is made, so an encoding failure
 * leaves nothing behind, and tells the outcome, good or bad, in the returned text.
 */
#include "screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pc/emu/picture.h"

namespace host {

namespace {

constexpr int MAX_SAME_SECOND = 99;  // names tried for one second's pictures

// The first picture of a second has no number; the next ends in -2.png.
std::string name_for(std::time_t when, int n) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("dusk-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

// Creates the first free name, never opening one that is there already.
std::FILE *create(std::time_t when, std::string &name) {
    for (int n = 1; n <= MAX_SAME_SECOND; ++n) {
        name = name_for(when, n);
        // The x makes fopen fail with EEXIST on a name in use, in one step with creating the file.
        if (std::FILE *f = std::fopen(name.c_str(), "wbx")) return f;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string save_screenshot(const emu::Frame &frame, std::time_t when) {
    auto picture = std::make_unique<emu::Picture>();
    emu::render(frame, *picture);
    std::string png;
    if (!emu::encode_png(&picture->rgb[0][0][0], emu::PICTURE_HEIGHT, png, picture->width))
        return "no screenshot: PNG encoding failed";
    std::string name;
    std::FILE *f = create(when, name);
    if (!f) return "no screenshot: " + name + ": " + std::strerror(errno);
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that the file is closed even after a short write; buffered bytes may
    // fail only there.
    if (std::fclose(f) != 0 || !written) {
        // Kept before remove can change errno.
        const std::string reason = std::strerror(errno);
        std::remove(name.c_str());
        return "no screenshot: " + name + ": " + reason;
    }
    return "saved " + name;
}

}  // namespace host
