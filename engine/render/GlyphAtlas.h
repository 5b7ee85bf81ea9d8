#pragma once
// The glyphs of one font at one pixel size, rasterised by SDL_ttf on first use and packed into atlas
// pages (Textures). Text is then drawn as one textured rectangle per glyph, so changing text costs no
// rasterising and no texture creation once its characters have been seen. Pages are 512 texels wide and
// grow in height (up to 512) as glyphs arrive; a glyph never moves once placed.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class Texture;

class GlyphAtlas {
public:
    /// Where one glyph is and how it advances the pen.
    struct Glyph {
        /// Rectangle of the glyph's visible pixels in its page (w or h 0 for blank glyphs like space).
        int x = 0, y = 0, w = 0, h = 0;
        /// Offset of that rectangle from the pen position on the line's top edge, in pixels.
        int offsetX = 0, offsetY = 0;
        /// Pen advance in pixels.
        int advance = 0;
        /// Atlas page holding the glyph.
        int page = 0;
        /// True once rasterised (a blank glyph is loaded with w = h = 0).
        bool loaded = false;
    };

    /// Opens `font` at `pixelSize`; ok() is false (and the error logged) when the file cannot be read.
    GlyphAtlas(const Font& font, int pixelSize);
    /// Closes the font; the pages go with the atlas.
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool ok() const { return font_ != nullptr; }
    int pixelSize() const { return pixelSize_; }
    /// Distance from one baseline to the next, and the height of one line of glyphs, in pixels.
    int lineSkip() const { return lineSkip_; }
    int lineHeight() const { return lineHeight_; }
    /// The glyph of code point `c`, rasterised now if it is new.
    const Glyph& Get(char32_t c);
    /// Rasterises every glyph of `utf8` not seen yet, so drawing it later makes none.
    void Prepare(std::string_view utf8);
    /// Glyphs rasterised so far (each code point once).
    int rasterised() const { return rasterised_; }
    /// Extra advance between two code points (usually negative or 0).
    int Kerning(char32_t previous, char32_t c) const;
    const Texture& page(int i) const { return *pages_[static_cast<size_t>(i)]; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    Glyph Rasterise(char32_t c);

    void* font_ = nullptr;  // TTF_Font
    int pixelSize_;
    int lineSkip_ = 0;
    int lineHeight_ = 0;
    bool kerning_ = false;
    std::array<Glyph, 128> ascii_{};
    std::unordered_map<char32_t, Glyph> others_;
    std::vector<std::unique_ptr<Texture>> pages_;
    int rasterised_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace engine
