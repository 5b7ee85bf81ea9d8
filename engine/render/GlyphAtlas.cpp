#include "engine/render/GlyphAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
constexpr int kPageWidth = 512, kFirstPageHeight = 32, kMaxPageHeight = 512;
constexpr int kPadding = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(const Font& font, int pixelSize) : pixelSize_(std::max(1, pixelSize)) {
    TTF_Font* f = TTF_OpenFont(font.path().c_str(), pixelSize_);
    if (!f) {
        Log::Error("render: cannot open font \"{}\" ({}): {}", font.name(), font.path(), TTF_GetError());
        return;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    font_ = f;
    lineSkip_ = TTF_FontLineSkip(f);
    lineHeight_ = TTF_FontHeight(f);
    kerning_ = TTF_GetFontKerning(f) != 0;
}

GlyphAtlas::~GlyphAtlas() {
    if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t c) {
    if (c < 128) {
        Glyph& g = ascii_[c];
        if (!g.loaded) g = Rasterise(c);
        return g;
    }
    auto it = others_.find(c);
    if (it != others_.end()) return it->second;
    return others_.emplace(c, Rasterise(c)).first->second;
}

int GlyphAtlas::Kerning(char32_t previous, char32_t c) const {
    if (!font_ || !kerning_ || previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(static_cast<TTF_Font*>(font_), previous, c);
}

void GlyphAtlas::Prepare(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) Get(TextLayout::NextCodePoint(utf8, i));
}

GlyphAtlas::Glyph GlyphAtlas::Rasterise(char32_t c) {
    ++rasterised_;
    Glyph g;
    g.loaded = true;
    if (!font_) return g;
    TTF_Font* f = static_cast<TTF_Font*>(font_);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = conv;
        if (!s) return g;
    }
    // Crop to the visible pixels: fewer texels to store and, more importantly, to blend.
    SDL_LockSurface(s);
    const auto* src = static_cast<const uint8_t*>(s->pixels);
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(src + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (shelfX_ + w + kPadding > kPageWidth) {
            shelfX_ = 0;
            shelfY_ += shelfH_ + kPadding;
            shelfH_ = 0;
        }
        if (pages_.empty() || shelfY_ + h + kPadding > kMaxPageHeight) {
            pages_.push_back(std::make_unique<Texture>("glyphs", kPageWidth, kFirstPageHeight, Texture::Wrap::Clamp, Texture::Filter::Linear));
            shelfX_ = shelfY_ = shelfH_ = 0;
        }
        // A page starts a few rows high and doubles as glyphs arrive: a font seen in one short label
        // holds a sliver, not a megabyte (twice over, with the display's copy). Heights stay powers of
        // two, so a glyph's texture coordinates stay exact fractions of its page, also when text
        // drawn earlier in the frame has them rescaled to the grown page (see DrawCommand).
        Texture& page = *pages_.back();
        int height = page.height();
        while (shelfY_ + h + kPadding > height) height *= 2;
        const bool grew = page.GrowHeight(height);
        uint32_t* dst = page.MutablePixels();
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(src + (y0 + y) * s->pitch);
            for (int x = 0; x < w; ++x) {
                // SDL_ttf leaves the colour of transparent texels undefined; keep them white so
                // filtering never darkens edges.
                dst[(shelfY_ + y) * kPageWidth + shelfX_ + x] = (row[x0 + x] & 0xff000000u) | 0x00ffffffu;
            }
        }
        if (!grew) page.Touch();  // one version step per glyph either way (baked copies are keyed by it)
        g.x = shelfX_;
        g.y = shelfY_;
        g.w = w;
        g.h = h;
        g.page = static_cast<int>(pages_.size()) - 1;
        // The rendered surface starts at the pen (or further left for glyphs that overhang it) on the
        // line's top edge.
        g.offsetX = std::min(0, minx) + x0;
        g.offsetY = y0;
        shelfX_ += w + kPadding;
        shelfH_ = std::max(shelfH_, h);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

}  // namespace engine
