// Translucent rectangles that the software path blends itself must come out exactly as SDL's own
// software renderer blends them.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "engine/render/Display.h"
#include "engine/render/DrawList.h"

namespace {

using engine::BlendMode;
using engine::Display;
using engine::DrawList;
using engine::Rgba8;

// The width must stay 16 stripes of 4 pixels, or the background would no longer fill the target
// exactly.
constexpr int kW = 64, kH = 40;

// Opposite corners in pixels, not a position and a size; they may lie off the target or between
// whole pixels.
struct Fill {
    float x0, y0, x1, y1;
    Rgba8 color;
    BlendMode blend;
};

// A background of opaque stripes in many shades, then the translucent rectangles of the case.
std::vector<Fill> Scene(const std::vector<Fill>& over) {
    std::vector<Fill> fills;
    // Red climbs to 15 * 17 = 255 while green falls to 255 - 195 = 60, so each translucent fill is
    // blended over many different values per channel.
    for (int i = 0; i < 16; ++i)
        fills.push_back({static_cast<float>(i * 4), 0, static_cast<float>(i * 4 + 4), kH,
                         Rgba8{static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 13), static_cast<uint8_t>(i * 7 + 3), 255},
                         BlendMode::Opaque});
    // Order matters: the stripes have to be down before anything is blended onto them.
    fills.insert(fills.end(), over.begin(), over.end());
    return fills;
}

// Records the fills in a DrawList and submits it to a headless display, then reads the frame back
// as one 32-bit value per pixel.
std::vector<uint32_t> ThroughDisplay(const std::vector<Fill>& fills) {
    auto display = Display::OpenHeadless(kW, kH);
    DrawList list;
    list.Begin(kW, kH);
    for (const Fill& f : fills) {
        list.SetState(nullptr, f.blend);
        list.AddRect(f.x0, f.y0, f.x1, f.y1, {0, 0}, {1, 1}, f.color);
    }
    // Opaque black, the same start as the clear in ThroughSdl.
    display->BeginFrame({0, 0, 0, 1});
    display->Submit(list);
    std::vector<uint32_t> argb;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(display->ReadPixels(argb));
    return argb;
}

// The same rectangles drawn by SDL's software renderer alone.
std::vector<uint32_t> ThroughSdl(const std::vector<Fill>& fills) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Fill& f : fills) {
        // Blend mode and colour are renderer state that lasts until changed, so both are set again
        // for each fill.
        SDL_SetRenderDrawBlendMode(r, f.blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, f.color.r, f.color.g, f.color.b, f.color.a);
        // SDL takes a width and height: corners 20,10 and 60,38 become a 40 by 28 rectangle.
        const SDL_FRect rect{f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0};
        SDL_RenderFillRectF(r, &rect);
    }
    std::vector<uint32_t> argb(static_cast<size_t>(kW) * kH);
    // The last argument is the row pitch in bytes, 64 * 4 = 256, and a null rectangle reads the
    // whole target.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), kW * 4);
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return argb;
}

TEST(SoftwareBlend, TranslucentRectanglesMatchSdlsOwnBlendToTheBit) {
    const struct {
        const char* what;
        std::vector<Fill> over;
    } cases[] = {
        {"a full-screen fade", {{0, 0, kW, kH, {0, 0, 0, 128}, BlendMode::Alpha}}},
        {"a light wash", {{0, 0, kW, kH, {255, 255, 255, 31}, BlendMode::Alpha}}},
        {"an almost opaque panel", {{8, 4, 40, 30, {200, 40, 90, 254}, BlendMode::Alpha}}},
        {"overlapping panels", {{2, 2, 30, 20, {10, 200, 30, 100}, BlendMode::Alpha}, {20, 10, 60, 38, {90, 10, 250, 177}, BlendMode::Alpha}}},
        {"off the edges", {{-10, -5, 30, 50, {255, 128, 0, 64}, BlendMode::Alpha}}},
        {"not on whole pixels (left to SDL)", {{1.5f, 2.25f, 33.7f, 21.5f, {60, 70, 80, 150}, BlendMode::Alpha}}},
    };
    for (const auto& c : cases) {
        const auto fills = Scene(c.over);
        const auto ours = ThroughDisplay(fills), sdl = ThroughSdl(fills);
        // Must stop the test on a mismatch, as the loop below indexes both buffers by the size of
        // one.
        ASSERT_EQ(ours.size(), sdl.size());
        int differing = 0;
        // The mask drops the alpha byte, so only red, green and blue are compared. Differing
        // pixels are counted to give one failure per case instead of up to 2560.
        for (size_t i = 0; i < ours.size(); ++i) differing += (ours[i] & 0xffffff) != (sdl[i] & 0xffffff);
        EXPECT_EQ(differing, 0) << c.what;
    }
}

}  // namespace
