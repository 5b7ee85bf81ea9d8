// Glyph pages start small and grow as glyphs arrive; what is already packed must not move, and a
// texture that changes size must reach the display at its new size.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// Every printable ASCII character and a run of accented letters.
std::string ManyGlyphs() {
    std::string s;
    for (char c = '!'; c <= '~'; ++c) s += c;
    return s + "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ";
}

std::vector<uint32_t> GlyphPixels(const GlyphAtlas& atlas, const GlyphAtlas::Glyph& g) {
    std::vector<uint32_t> out;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x) out.push_back(atlas.page(g.page).Pixel(x, y));
    return out;
}

// `s` in the upper half of the picture; `after`, when given, is laid out next in the lower half.
std::vector<uint32_t> DrawText(Display& display, GlyphAtlas& atlas, const std::string& s, const std::string& after = {}) {
    DrawList list;
    TextLayout layout;
    list.Begin(display.width(), display.height());
    const float w = static_cast<float>(display.width()), h = static_cast<float>(display.height());
    layout.Draw(list, atlas, s, 0, 0, w, h / 2, {}, Rgba8{255, 200, 40, 255}, BlendMode::Alpha);
    if (!after.empty()) layout.Draw(list, atlas, after, 0, h / 2, w, h, {}, Rgba8{255, 255, 255, 255}, BlendMode::Alpha);
    display.BeginFrame({0, 0, 0.3f, 1});
    display.Submit(list);
    std::vector<uint32_t> argb;
    EXPECT_TRUE(display.ReadPixels(argb));
    return argb;
}

TEST(GlyphAtlas, PageGrowsUnderEarlierGlyphsWhichKeepTheirPlaceAndPixels) {
    FontCache fonts;
    GlyphAtlas& atlas = fonts.Get(fonts.defaultFont(), 40);
    ASSERT_TRUE(atlas.ok());
    auto display = Display::OpenHeadless(160, 120);
    const std::vector<uint32_t> before = DrawText(*display, atlas, "Qg");
    const GlyphAtlas::Glyph q = atlas.Get('Q'), g = atlas.Get('g');
    const std::vector<uint32_t> qPixels = GlyphPixels(atlas, q);
    const int firstHeight = atlas.page(0).height();
    EXPECT_LT(firstHeight, 128) << "a page holding two glyphs should be small";

    atlas.Prepare(ManyGlyphs());
    ASSERT_GT(atlas.page(0).height(), firstHeight);
    for (const auto& [was, c] : {std::pair{q, U'Q'}, std::pair{g, U'g'}}) {
        const GlyphAtlas::Glyph now = atlas.Get(c);
        EXPECT_EQ(now.page, was.page);
        EXPECT_EQ(now.x, was.x);
        EXPECT_EQ(now.y, was.y);
        EXPECT_EQ(now.w, was.w);
        EXPECT_EQ(now.h, was.h);
    }
    EXPECT_EQ(GlyphPixels(atlas, atlas.Get('Q')), qPixels);
    // The same display, whose copy of the page was made at the old size, draws the same picture.
    EXPECT_EQ(DrawText(*display, atlas, "Qg"), before);
    EXPECT_GT(display->stats().textureUploads, 0);
}

// Text laid out before a later text of the same frame grows the page still draws from its glyphs.
TEST(GlyphAtlas, TextDrawnBeforeThePageGrowsInTheSameFrameKeepsItsLook) {
    FontCache fonts;
    auto display = Display::OpenHeadless(160, 120);
    const std::vector<uint32_t> alone = DrawText(*display, fonts.Get(fonts.defaultFont(), 40), "Qg");
    GlyphAtlas& fresh = fonts.Get(fonts.defaultFont(), 41);
    const std::vector<uint32_t> first = DrawText(*display, fresh, "Qg");
    const int height = fresh.page(0).height();
    const std::vector<uint32_t> both = DrawText(*display, fresh, "Qg", ManyGlyphs().substr(0, 60));
    ASSERT_GT(fresh.page(0).height(), height) << "the second text grew the page";
    const std::vector<uint32_t> upper(both.begin(), both.begin() + static_cast<long>(both.size() / 2));
    EXPECT_EQ(upper, std::vector<uint32_t>(first.begin(), first.begin() + static_cast<long>(first.size() / 2)));
    EXPECT_NE(alone, first) << "a different size draws differently (the comparison can tell)";
}

// Across sizes, including one whose glyphs fill several pages: every glyph lies inside its page with
// a clear texel below and right of it, no two overlap, and page heights stay powers of two up to 512.
TEST(GlyphAtlas, PackedGlyphsStayInsideTheirPagesWithoutOverlapping) {
    FontCache fonts;
    for (int size : {9, 40, 256}) {
        SCOPED_TRACE(size);
        GlyphAtlas& atlas = fonts.Get(fonts.defaultFont(), size);
        atlas.Prepare(ManyGlyphs());
        for (int p = 0; p < atlas.pageCount(); ++p) {
            const int h = atlas.page(p).height();
            EXPECT_EQ(atlas.page(p).width(), 512);
            EXPECT_TRUE(h >= 32 && h <= 512 && (h & (h - 1)) == 0) << "page " << p << " is " << h << " high";
        }
        if (size == 256) {
            EXPECT_GT(atlas.pageCount(), 1);
        }
        std::vector<GlyphAtlas::Glyph> placed;
        const std::string all = ManyGlyphs();
        for (size_t i = 0; i < all.size();) {
            const GlyphAtlas::Glyph g = atlas.Get(TextLayout::NextCodePoint(all, i));
            if (g.w == 0) continue;
            const Texture& page = atlas.page(g.page);
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w < page.width() && g.y + g.h < page.height());
            for (const GlyphAtlas::Glyph& o : placed) {
                if (o.page != g.page) continue;
                EXPECT_TRUE(g.x + g.w < o.x || o.x + o.w < g.x || g.y + g.h < o.y || o.y + o.h < g.y)
                    << "glyphs at " << g.x << "," << g.y << " and " << o.x << "," << o.y << " overlap";
            }
            placed.push_back(g);
        }
    }
}

TEST(Texture, GrowingKeepsTexelsAndAddsClearRows) {
    Texture t("t", 3, 2);
    t.SetPixel32(2, 1, 0xff123456u);
    const uint32_t v = t.version();
    EXPECT_FALSE(t.GrowHeight(1)) << "never shrinks";
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.version(), v);
    EXPECT_TRUE(t.GrowHeight(5));
    EXPECT_EQ(t.height(), 5);
    EXPECT_NE(t.version(), v);
    EXPECT_EQ(t.Pixel(2, 1), 0xff123456u);
    EXPECT_EQ(t.Pixel(2, 4), 0u);
}

TEST(Display, TextureThatGrowsIsUploadedAtItsNewSize) {
    auto display = Display::OpenHeadless(16, 16);
    Texture t("t", 2, 2, Texture::Wrap::Clamp, Texture::Filter::Nearest);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) t.SetPixel32(x, y, 0xffff0000u);
    auto draw = [&](float v0, float v1) {
        DrawList list;
        list.Begin(16, 16);
        list.SetState(&t, BlendMode::Alpha);
        list.AddRect(0, 0, 16, 16, {0, v0}, {1, v1}, Rgba8{255, 255, 255, 255});
        display->BeginFrame({0, 0, 0, 1});
        display->Submit(list);
        std::vector<uint32_t> argb;
        EXPECT_TRUE(display->ReadPixels(argb));
        return argb[8 * 16 + 8] & 0xffffffu;
    };
    EXPECT_EQ(draw(0, 1), 0xff0000u);
    t.GrowHeight(4);
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 2; ++x) t.SetPixel32(x, y, 0xff00ff00u);
    EXPECT_EQ(draw(0.5f, 1), 0x00ff00u) << "the lower half of the grown texture is green";
    EXPECT_EQ(display->stats().textureUploads, 1);
    EXPECT_EQ(draw(0, 0.5f), 0xff0000u);
    EXPECT_EQ(display->stats().textureUploads, 0);
}

}  // namespace
