#pragma once
// Glyph atlases by font and pixel size. Sizes are exact where text is drawn at rest (crisp, and the
// software renderer blits glyphs unscaled), and rounded to a few steps while text is being scaled, so an
// animated label does not rasterise a new size every frame.

#include <map>
#include <memory>
#include <utility>

namespace engine {

class Font;
class GlyphAtlas;

class FontCache {
public:
    /// Starts SDL_ttf (stopped again by the destructor).
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The atlas for `font` at `pixelSize` (made on first use).
    GlyphAtlas& Get(const Font& font, int pixelSize);
    /// Pixel size to rasterise for text that should appear `desired` pixels tall: the exact size when
    /// `exact`, otherwise the next of a few fixed steps at or above it. Clamped to 4..256.
    static int PickSize(float desired, bool exact);
    /// Glyphs rasterised so far by every atlas.
    int rasterised() const;
    /// The DejaVu Sans font every text falls back to.
    const Font& defaultFont() const;

private:
    std::map<std::pair<const Font*, int>, std::unique_ptr<GlyphAtlas>> atlases_;
    std::unique_ptr<Font> default_;
};

}  // namespace engine
