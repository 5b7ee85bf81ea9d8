#pragma once
// A texture held as CPU pixels (procedural images, glyph atlases). The display uploads it on first use
// and again whenever its version changes, so code never touches GPU objects.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Pixels plus how they repeat and filter.
class Texture {
public:
    /// How texture coordinates outside 0..1 behave.
    enum class Wrap { Clamp, Repeat };
    /// How texels are sampled when scaled.
    enum class Filter { Nearest, Linear };

    /// A transparent-black texture of `width` x `height` texels (both at least 1).
    Texture(std::string name, int width, int height, Wrap wrap = Wrap::Repeat, Filter filter = Filter::Linear);
    /// A copy with its own id (uploaded separately).
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;

    /// Name given at creation (the asset name for textures from data).
    const std::string& name() const { return name_; }
    /// Size in texels.
    int width() const { return width_; }
    /// See width().
    int height() const { return height_; }
    /// See Wrap.
    Wrap wrap() const { return wrap_; }
    /// See Filter.
    Filter filter() const { return filter_; }

    /// Texels row by row from the top, each 0xAARRGGBB with straight (not premultiplied) alpha.
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    /// One texel; (x, y) must lie inside the texture.
    uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    /// Writes one texel; (x, y) must lie inside the texture. Bumps the version.
    void SetPixel(int x, int y, const Color& c);
    /// Writes one packed 0xAARRGGBB texel; bumps the version.
    void SetPixel32(int x, int y, uint32_t argb);
    /// Direct access for bulk writes; call Touch() afterwards so the display re-uploads.
    uint32_t* MutablePixels() { return pixels_.data(); }
    /// Marks the pixels as changed.
    void Touch();
    /// Adds transparent rows at the bottom up to `height`; every texel keeps its coordinates. Bumps
    /// the version and returns true, or returns false with no effect when `height` is not taller.
    bool GrowHeight(int height);
    /// Increments on every change; the display compares it with what it uploaded.
    uint32_t version() const { return version_; }
    /// Unique for the life of the process (a new texture at a freed address gets a new id).
    uint64_t id() const { return id_; }
    /// True when every texel has alpha 255 (lets the software path skip blending).
    bool opaque() const;

    /// Packs a 0..1 colour into 0xAARRGGBB, clamping each channel.
    static uint32_t Pack(const Color& c);
    /// Inverse of Pack.
    static Color Unpack(uint32_t argb);

private:
    std::string name_;
    int width_;
    int height_;
    Wrap wrap_;
    Filter filter_;
    std::vector<uint32_t> pixels_;
    uint32_t version_ = 1;
    uint64_t id_;
    mutable uint32_t opaqueVersion_ = 0;
    mutable bool opaque_ = false;
};

}  // namespace engine
