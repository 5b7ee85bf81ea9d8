/*
 * Stores texels and tracks their changes through version_, which also tells opaque() when its
 * cached answer is out of date. Writes through MutablePixels do not count as a change until Touch
 * is called.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

static uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Texture::Texture(std::string name, int width, int height, Wrap wrap, Filter filter)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)), wrap_(wrap), filter_(filter),
      pixels_(static_cast<size_t>(width_) * height_, 0u), id_(NextTextureId()) {}

// version_ and the opacity cache are not copied but start afresh, so the copy works out its own
// opacity on first request.
Texture::Texture(const Texture& o)
    : name_(o.name_), width_(o.width_), height_(o.height_), wrap_(o.wrap_), filter_(o.filter_), pixels_(o.pixels_),
      id_(NextTextureId()) {}

void Texture::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Pack(c)); }

void Texture::SetPixel32(int x, int y, uint32_t argb) {
    pixels_[static_cast<size_t>(y) * width_ + x] = argb;
    ++version_;
}

void Texture::Touch() { ++version_; }

bool Texture::GrowHeight(int height) {
    if (height <= height_) return false;
    height_ = height;
    // Rows are stored one after another and the width is fixed, so existing indices hold. The
    // storage may move, so pointers from MutablePixels must be fetched again.
    pixels_.resize(static_cast<size_t>(width_) * height_, 0u);
    ++version_;
    return true;
}

bool Texture::opaque() const {
    if (opaqueVersion_ != version_) {
        opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
        opaqueVersion_ = version_;
    }
    return opaque_;
}

static uint32_t Channel(float v) {
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

uint32_t Texture::Pack(const Color& c) {
    return (Channel(c.a) << 24) | (Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b);
}

Color Texture::Unpack(uint32_t p) {
    return {((p >> 16) & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, (p & 0xff) / 255.0f, (p >> 24) / 255.0f};
}

}  // namespace engine
