/*
 * Starts and stops SDL_ttf and keeps one glyph atlas per Font object and pixel size, built on
 * first request and held until the cache is destroyed.
 */
#include "engine/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderAssets.h"

namespace engine {

FontCache::FontCache() {
    if (TTF_Init() != 0) Log::Error("render: cannot start SDL_ttf: {}", TTF_GetError());
    default_ = std::make_unique<Font>("DejaVuSans", std::string(kFontDirectory) + "/DejaVuSans.ttf");
}

FontCache::~FontCache() {
    // Destroying an atlas closes its TTF_Font, which must happen while SDL_ttf is still running,
    // so the map is emptied before TTF_Quit.
    atlases_.clear();
    TTF_Quit();
}

GlyphAtlas& FontCache::Get(const Font& font, int pixelSize) {
    auto key = std::make_pair(&font, pixelSize);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return *it->second;
    return *atlases_.emplace(key, std::make_unique<GlyphAtlas>(font, pixelSize)).first->second;
}

int FontCache::PickSize(float desired, bool exact) {
    // The negated test also catches NaN, which gives 4 like zero and negative sizes.
    if (!(desired > 0)) return 4;
    if (exact) return std::clamp(static_cast<int>(std::lround(desired)), 4, 256);
    static constexpr int steps[] = {8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128, 160, 192, 256};
    // For example, 17 gives 20, while 300 passes every step and gives 256.
    for (int s : steps)
        if (s >= desired) return s;
    return 256;
}

int FontCache::rasterised() const {
    int n = 0;
    for (const auto& [key, atlas] : atlases_) n += atlas->rasterised();
    return n;
}

const Font& FontCache::defaultFont() const { return *default_; }

}  // namespace engine
