#pragma once
// Lays text out in lines (explicit "\n" breaks and optional word wrap) and emits one rectangle per glyph.
// Keeps its line list between calls, so laying out text each frame allocates nothing.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class GlyphAtlas;

/// Where text sits in its box (or around its anchor point).
enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextLayout {
public:
    /// How text is laid out.
    struct Options {
        /// Where the text sits in its box or around its point.
        TextAlignment alignment = TextAlignment::MiddleCenter;
        /// Screen pixels per atlas pixel (1 draws glyphs unscaled).
        float scale = 1;
        /// Break lines at spaces so they fit the box width.
        bool wrap = false;
        /// Multiplier of the font's line distance.
        float lineSpacing = 1;
    };

    /// Draws `utf8` into the pixel box (x0, y0)-(x1, y1) (y down). A box of zero size places the text
    /// around that point by the alignment (upper-left: the point is the text's top-left corner).
    void Draw(DrawList& list, GlyphAtlas& atlas, std::string_view utf8, float x0, float y0, float x1, float y1,
              const Options& options, Rgba8 color, BlendMode blend);
    /// Width and height in screen pixels of the laid-out text (wrapping at `wrapWidth` when asked).
    Vec2 Measure(GlyphAtlas& atlas, std::string_view utf8, const Options& options, float wrapWidth);

    /// Next code point of `s` from byte `i` (advanced past it); invalid bytes read as U+FFFD.
    static char32_t NextCodePoint(std::string_view s, size_t& i);

private:
    struct Line {
        size_t begin, end;
        float width;  // atlas pixels
    };
    void BreakLines(GlyphAtlas& atlas, std::string_view s, bool wrap, float wrapWidthAtlas);
    std::vector<Line> lines_;
};

}  // namespace engine
