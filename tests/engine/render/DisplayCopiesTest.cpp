// The device copies the software path keeps: baked rectangles reuse dropped textures without showing
// what those held, and copies readied at a load are not made again when first drawn.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Display.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace {

using engine::BlendMode;
using engine::Display;
using engine::DrawCommand;
using engine::DrawList;
using engine::Rgba8;
using engine::Texture;

constexpr int kW = 320, kH = 160;

// An 8x8 texture in a pattern of its own (each texel differs from its neighbours).
std::unique_ptr<Texture> Pattern(const char* name, uint32_t seed) {
    auto t = std::make_unique<Texture>(name, 8, 8, Texture::Wrap::Clamp, Texture::Filter::Nearest);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel32(x, y, 0xff000000u | ((seed * 2654435761u + static_cast<uint32_t>(y * 8 + x) * 40503u) & 0xffffffu));
    return t;
}

// `count` rectangles of `side` pixels in a grid, stretched from `texture`, each tinted its own way
// (so each is a copy of its own): faded by a level more each.
void Grid(DrawList& list, const Texture& texture, int count, int side) {
    list.Begin(kW, kH);
    list.SetPixelSnap(true);
    list.SetState(&texture, BlendMode::Alpha);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 16 * 20), y = static_cast<float>(i / 16 * 20);
        list.AddRect(x, y, x + static_cast<float>(side), y + static_cast<float>(side), {0, 0}, {1, 1}, Rgba8{200, 230, 255, static_cast<uint8_t>(250 - i)});
    }
}

// Draws `list` for `frames` frames; returns the textures made for baked copies meanwhile.
int DrawFrames(Display& d, const DrawList& list, int frames) {
    int created = 0;
    for (int i = 0; i < frames; ++i) {
        d.BeginFrame({0, 0, 0, 1});
        d.Submit(list);
        created += d.stats().bakeTexturesCreated;
        d.Present();
    }
    return created;
}

TEST(BakedCopies, AReusedTextureShowsTheNewPictureNotTheOneItHeld) {
    const auto a = Pattern("a", 1), b = Pattern("b", 2);
    DrawList first, second;
    Grid(first, *a, 96, 18);  // fills every baked entry
    Grid(second, *b, 40, 20);  // the same size class, another picture and size
    auto display = Display::OpenHeadless(kW, kH);
    EXPECT_EQ(DrawFrames(*display, first, 40), 96);
    std::vector<uint32_t> unbaked;
    DrawFrames(*display, second, 1);
    ASSERT_TRUE(display->ReadPixels(unbaked));
    // Each new copy takes the texture of one of the first grid's, dropped as unused.
    EXPECT_EQ(DrawFrames(*display, second, 40), 0);
    std::vector<uint32_t> reused, fresh;
    ASSERT_TRUE(display->ReadPixels(reused));

    auto clean = Display::OpenHeadless(kW, kH);
    EXPECT_GT(DrawFrames(*clean, second, 41), 0);
    ASSERT_TRUE(clean->ReadPixels(fresh));
    EXPECT_EQ(reused, fresh);
    // And the copies sit where the rectangles are: SDL's tinting blitter rounds a few levels apart from
    // the baked colours, a misplaced texel of this pattern differs by far more.
    int far = 0;
    for (size_t i = 0; i < reused.size(); ++i)
        for (int shift : {0, 8, 16}) far += std::abs(static_cast<int>((reused[i] >> shift) & 0xff) - static_cast<int>((unbaked[i] >> shift) & 0xff)) > 5;
    EXPECT_EQ(far, 0);
}

TEST(BakedCopies, TexturesReadiedAtTheLoadLeaveSteadyRectanglesNothingToMake) {
    const auto a = Pattern("a", 3);
    DrawList list;
    Grid(list, *a, 24, 17);
    auto display = Display::OpenHeadless(kW, kH);
    DrawFrames(*display, list, 1);
    display->ReadyBakes(list);
    EXPECT_EQ(DrawFrames(*display, list, 40), 0);

    auto unready = Display::OpenHeadless(kW, kH);
    EXPECT_GT(DrawFrames(*unready, list, 41), 0) << "the grid is baked at all";
}

TEST(DeviceCopies, AWayOfDrawingReadiedAheadUploadsNothingWhenFirstDrawn) {
    const struct {
        const char* what;
        BlendMode blend;
        Rgba8 color;
        int side;  // 8: the texture's own size, unstretched
        uint8_t variant;
    } cases[] = {
        {"stretched", BlendMode::Alpha, {255, 255, 255, 255}, 16, DrawCommand::kScaled},
        {"tinted and stretched", BlendMode::Alpha, {255, 128, 0, 255}, 16, DrawCommand::kTinted | DrawCommand::kScaled},
        {"fading", BlendMode::Alpha, {255, 255, 255, 100}, 8, DrawCommand::kFaded},
        {"an additive glow", BlendMode::Additive, {90, 120, 255, 255}, 24, DrawCommand::kTinted | DrawCommand::kScaled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool readied : {false, true}) {
            const auto t = Pattern("t", 4);
            auto display = Display::OpenHeadless(kW, kH);
            // Drawn plainly first, as a load's draw would show it.
            DrawList list;
            list.Begin(kW, kH);
            list.SetPixelSnap(true);
            list.SetState(t.get(), BlendMode::Alpha);
            list.AddRect(0, 0, 8, 8, {0, 0}, {1, 1}, Rgba8{});
            DrawFrames(*display, list, 1);
            if (readied) display->Ready(*t, c.blend, c.variant);
            list.Begin(kW, kH);
            list.SetState(t.get(), c.blend);
            list.AddRect(40, 40, 40.0f + static_cast<float>(c.side), 40.0f + static_cast<float>(c.side), {0, 0}, {1, 1}, c.color);
            ASSERT_EQ(list.commands().back().variant, c.variant);
            DrawFrames(*display, list, 1);
            EXPECT_EQ(display->stats().textureUploads, readied ? 0 : 1) << (readied ? "readied" : "not readied");
        }
    }
}

}  // namespace
