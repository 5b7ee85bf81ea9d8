/*
 * Splits UTF-8 text into lines and places a textured rectangle for each glyph that has an image.
 * Measure and Draw both call BreakLines first, which refills the shared lines_ with byte ranges
 * and widths in atlas pixels. They then apply the scale, so a line's width must not be read as
 * screen pixels. Each call replaces the lines of the one before.
 */
#include "engine/render/TextLayout.h"

#include <cmath>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

char32_t TextLayout::NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    // The lead byte tells how many bytes follow. For 0xC3 0xA9, extra is 1, the mask 0x1f leaves
    // 3, and 3 << 6 | 0x29 gives 0xE9.
    int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xe ? 2 : (b0 >> 3) == 0x1e ? 3 : -1;
    if (extra < 0) return 0xfffd;
    char32_t c = b0 & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is read again as the start of the next code
        // point. The caller still advances, as the lead byte is already passed.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0xfffd;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    }
    return c;
}

void TextLayout::BreakLines(GlyphAtlas& atlas, std::string_view s, bool wrap, float wrapWidth) {
    lines_.clear();
    size_t lineBegin = 0, i = 0;
    float width = 0;
    size_t spaceAt = std::string_view::npos;  // byte index of the last space in the line
    float widthAtSpace = 0;
    char32_t prev = 0;
    while (i < s.size()) {
        size_t at = i;
        char32_t c = NextCodePoint(s, i);
        if (c == '\n') {
            lines_.push_back({lineBegin, at, width});
            lineBegin = i;
            width = 0;
            spaceAt = std::string_view::npos;
            prev = 0;
            continue;
        }
        if (c == '\r') continue;
        const GlyphAtlas::Glyph& g = atlas.Get(c);
        float add = static_cast<float>(g.advance + atlas.Kerning(prev, c));
        // A space does not start a wrap itself, and the first character of a line stays even if it
        // is wider than the box, so no empty line arises here.
        if (wrap && c != ' ' && width + add > wrapWidth && at > lineBegin) {
            if (spaceAt != std::string_view::npos) {
                // The line ends before the space and the next begins after it, so the space at the
                // break counts towards neither width.
                lines_.push_back({lineBegin, spaceAt, widthAtSpace});
                lineBegin = spaceAt + 1;
                // Re-measure the carried-over word.
                width = 0;
                prev = 0;
                for (size_t j = lineBegin; j < at;) {
                    char32_t d = NextCodePoint(s, j);
                    width += static_cast<float>(atlas.Get(d).advance + atlas.Kerning(prev, d));
                    prev = d;
                }
            } else {
                // With no space to break at, the word is split in front of the character that does
                // not fit.
                lines_.push_back({lineBegin, at, width});
                lineBegin = at;
                width = 0;
                prev = 0;
            }
            spaceAt = std::string_view::npos;
            // The preceding character may have changed with the break, and the kerning with it.
            add = static_cast<float>(g.advance + atlas.Kerning(prev, c));
        }
        if (c == ' ') {
            spaceAt = at;
            widthAtSpace = width;
        }
        width += add;
        prev = c;
    }
    // Pushed even when the text is empty, so Measure then gives the height of one line.
    lines_.push_back({lineBegin, s.size(), width});
}

Vec2 TextLayout::Measure(GlyphAtlas& atlas, std::string_view s, const Options& o, float wrapWidth) {
    // Lines are measured unscaled, so the box is divided by the scale; the lower limit prevents
    // division by zero.
    BreakLines(atlas, s, o.wrap, wrapWidth / std::max(1e-6f, o.scale));
    float w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    float h = (static_cast<float>(lines_.size()) - 1) * atlas.lineSkip() * o.lineSpacing + atlas.lineHeight();
    return Vec2(w, h) * o.scale;
}

void TextLayout::Draw(DrawList& list, GlyphAtlas& atlas, std::string_view s, float x0, float y0, float x1, float y1,
                      const Options& o, Rgba8 color, BlendMode blend) {
    if (s.empty() || !atlas.ok()) return;
    const float scale = o.scale;
    BreakLines(atlas, s, o.wrap, (x1 - x0) / std::max(1e-6f, scale));
    const int a = static_cast<int>(o.alignment);
    // Relies on the declaration order of TextAlignment: MiddleRight is 5, giving column 2 and row
    // 1.
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float skip = atlas.lineSkip() * o.lineSpacing * scale;
    const float height = (static_cast<float>(lines_.size()) - 1) * skip + atlas.lineHeight() * scale;
    float top = row == 0 ? y0 : row == 1 ? (y0 + y1 - height) * 0.5f : y1 - height;
    // Unscaled text lands on whole pixels so every glyph is a 1:1 copy (sharp, and a fast blit).
    const bool snap = std::abs(scale - 1.0f) < 1e-4f;
    for (const Line& line : lines_) {
        const float w = line.width * scale;
        float pen = col == 0 ? x0 : col == 1 ? (x0 + x1 - w) * 0.5f : x1 - w;
        float lineTop = top;
        if (snap) {
            pen = std::round(pen);
            lineTop = std::round(lineTop);
        }
        char32_t prev = 0;
        for (size_t i = line.begin; i < line.end;) {
            char32_t c = NextCodePoint(s, i);
            if (c == '\r') continue;
            const GlyphAtlas::Glyph& g = atlas.Get(c);
            pen += atlas.Kerning(prev, c) * scale;
            // Glyphs without an image emit nothing but still move the pen.
            if (g.w > 0) {
                const Texture& page = atlas.page(g.page);
                const float pw = static_cast<float>(page.width()), ph = static_cast<float>(page.height());
                list.SetState(&page, blend);
                float gx = pen + g.offsetX * scale, gy = lineTop + g.offsetY * scale;
                list.AddRect(gx, gy, gx + g.w * scale, gy + g.h * scale, {g.x / pw, g.y / ph}, {(g.x + g.w) / pw, (g.y + g.h) / ph}, color);
            }
            pen += g.advance * scale;
            prev = c;
        }
        // top itself stays unrounded, so rounding errors do not add up: with a skip of 18.4, lines
        // land at 0, 18 and 37.
        top += skip;
    }
}

}  // namespace engine
