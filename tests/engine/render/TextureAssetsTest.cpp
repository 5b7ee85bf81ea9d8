/*
 * Checks the pixels that the texture patterns draw, then the path from a textures.json file to
 * textures, materials and fonts. The generator tests work on textures in memory and on JSON text.
 * The fixture tests write a small JSON file into a scratch folder, register the loaders for that
 * folder with an AssetLibrary and ask for assets by type and name. Write has to run before the
 * folder is handed to a loader, because it sets the path as well as the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>


#include "engine/data/AssetLibrary.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonReader.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TextureGenerator.h"
#include "engine/render/TextureLibrary.h"

using namespace engine;

namespace {

// Scales the byte at bits 16 to 23 to 0..1. One channel is enough because the callers pass pixels
// blended between black and white.
float Gray(uint32_t p) { return ((p >> 16) & 0xff) / 255.0f; }

TEST(TextureGenerator, PatternsPutTheirColoursWhereDescribed) {
    Texture checker("c", 8, 8);
    // The 4 counts cells per side, so on 8 pixels a cell is 2 wide. Pixel (2, 0) lies in cell (1,
    // 0), an odd sum, hence white; (7, 6) lies in cell (3, 3), an even sum, hence black.
    TextureGenerator::Checker(checker, Color::Black(), Color::White(), 4);
    EXPECT_EQ(checker.Pixel(0, 0), 0xff000000u);
    EXPECT_EQ(checker.Pixel(2, 0), 0xffffffffu);
    EXPECT_EQ(checker.Pixel(2, 2), 0xff000000u);
    EXPECT_EQ(checker.Pixel(7, 6), 0xff000000u);

    Texture stripes("s", 12, 4);
    const Color three[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // Six stripes over 12 pixels are 2 wide each, so x = 6 starts the fourth stripe and wraps to
    // the first colour. Vertical means upright stripes here, changing along x, while for Gradient
    // below it means a change along y.
    TextureGenerator::Stripes(stripes, three, 6, TextureGenerator::Direction::Vertical);
    EXPECT_EQ(stripes.Pixel(0, 3), Texture::Pack(three[0]));
    EXPECT_EQ(stripes.Pixel(2, 0), Texture::Pack(three[1]));
    EXPECT_EQ(stripes.Pixel(4, 0), Texture::Pack(three[2]));
    EXPECT_EQ(stripes.Pixel(6, 1), Texture::Pack(three[0])) << "colours cycle";

    Texture grad("g", 1, 5);
    const Color ends[] = {Color::White(), Color::Black()};
    TextureGenerator::Gradient(grad, ends, TextureGenerator::Direction::Vertical);
    EXPECT_EQ(grad.Pixel(0, 0), 0xffffffffu) << "top row is the first stop";
    EXPECT_EQ(grad.Pixel(0, 4), 0xff000000u);
    // Row 2 of 0..4 is exactly halfway, but 8 bits cannot hold 0.5: 127 gives 0.498 and 128 gives
    // 0.502, and the tolerance admits both.
    EXPECT_NEAR(Gray(grad.Pixel(0, 2)), 0.5f, 0.01f);
}

TEST(TextureGenerator, NoiseStaysInRangeAndTilesWithoutASeam) {
    Texture t("n", 64, 64);
    TextureGenerator::Noise(t, Color::Black(), Color::White(), 4, 3, 0.5f, 9);
    float lo = 1, hi = 0, inner = 0, seam = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            float v = Gray(t.Pixel(x, y));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Summed over the 64 rows so that one steep row does not decide the result. Columns 63 and
        // 0 become neighbours when the texture repeats; 31 and 32 stand for an ordinary pair.
        inner += std::abs(Gray(t.Pixel(31, y)) - Gray(t.Pixel(32, y)));
        seam += std::abs(Gray(t.Pixel(63, y)) - Gray(t.Pixel(0, y)));
    }
    EXPECT_GT(hi - lo, 0.3f) << "noise, not a flat colour";
    // Across the wrap the step is no bigger than between two neighbours inside.
    EXPECT_LT(seam, inner * 2 + 0.5f);
    Texture same("n2", 64, 64);
    TextureGenerator::Noise(same, Color::Black(), Color::White(), 4, 3, 0.5f, 9);
    EXPECT_EQ(same.pixels(), t.pixels()) << "the same seed gives the same texture";
}

TEST(TextureGenerator, DescriptionErrorsNameTheTextureAndTheKey) {
    // Each entry pairs a broken description with a fragment its message must contain. The width
    // 4294967297 is 2^32 + 1, which would wrap to a valid-looking 1 in 32 bits, so the range check
    // has to see the full number.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "Sky", "type": "plasma"})", "texture \"Sky\": \"type\": unknown texture type \"plasma\""},
        {R"({"name": "Sky", "type": "checker", "colors": [[1, 0, 0]]})", "\"colors\": expected a list of at least 2"},
        {R"({"name": "Sky", "type": "solid", "color": [1, 0]})", "color: expected a colour"},
        {R"({"name": "Sky", "type": "stripes", "colors": [[1, 1, 1]], "direction": "up"})", "unknown value \"up\""},
        {R"({"name": "Sky", "type": "noise", "colors": [[0,0,0],[1,1,1]], "width": 0})", "\"width\": 0 is outside"},
        {R"({"name": "Sky", "type": "noise", "colors": [[0,0,0],[1,1,1]], "width": 4294967297})", "\"width\": 4294967297 is outside"},
    };
    for (auto [text, expected] : cases) {
        try {
            TextureGenerator::FromJson(JsonDocument::Parse(text, "textures.json").root(), "textures.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("textures.json"), std::string::npos) << e.what();
        }
    }
}

class TextureFile : public ::testing::Test {
protected:
    void Write(const std::string& text) {
        // One folder per process: ctest runs the tests of this file side by side.
        dir = std::filesystem::temp_directory_path() / ("springline-tex-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "assets");
        // Opening the stream truncates, so a second call replaces the file. The temporary stream
        // closes at the end of this statement, which puts the text on disk before a loader opens
        // it.
        std::ofstream(dir / "assets" / "textures.json") << text;
    }
    ~TextureFile() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(TextureFile, MaterialsShareTheirTextureThroughTheAssetLibrary) {
    Write(R"({ "textures": [ { "name": "Ground", "type": "checker", "width": 4, "height": 4, "colors": [[0,0,0], [1,1,1]] } ],
               "materials": [ { "name": "A", "texture": "Ground", "color": [1, 0, 0, 1], "fog": true, "fogEnd": 12, "blend": "additive" },
                              { "name": "B", "texture": "Ground", "textureScale": [2, 3] } ] })");
    AssetLibrary assets;
    RegisterRenderAssets(assets, dir.string());
    const Material* a = assets.Get<Material>("A");
    const Material* b = assets.Get<Material>("B");
    ASSERT_TRUE(a && b);
    // These compare pointers, not pixels: both materials and the direct lookup must yield the one
    // Texture object.
    EXPECT_EQ(a->mainTexture, b->mainTexture);
    EXPECT_EQ(a->mainTexture, assets.Get<Texture>("Ground"));
    EXPECT_TRUE(a->fog);
    EXPECT_EQ(a->fogEnd, 12);
    EXPECT_EQ(a->blend, BlendMode::Additive);
    EXPECT_EQ(b->mainTextureScale, Vec2(2, 3));
    // An unknown name gives null, whereas an entry that exists but is broken throws DataError, as
    // the next test shows.
    EXPECT_EQ(assets.Get<Material>("C"), nullptr);
    EXPECT_NE(assets.Get<Texture>("Glow"), nullptr) << "built-ins exist without being listed";
    const Font* font = assets.Get<Font>("DejaVuSans-Bold");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(std::filesystem::exists(font->path()));
    EXPECT_EQ(assets.Get<Font>("NoSuchFont"), nullptr);
}

TEST_F(TextureFile, BadEntriesAreReportedWithFileAndName) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "materials": [ { "name": "A", "texture": "Missing" } ] })", "material \"A\".texture: no texture named \"Missing\""},
        {R"({ "materials": [ { "name": "A", "shine": 3 } ] })", "material \"A\": unknown key \"shine\""},
        {R"({ "materials": [ { "name": "A", "blend": "multiply" } ] })", "expected \"alpha\", \"additive\" or \"opaque\""},
    };
    for (auto [text, expected] : cases) {
        Write(text);
        // A fresh library per case keeps assets of the previous file out. Registering stands
        // outside the try block, so the expected error has to come from Get.
        AssetLibrary assets;
        RegisterRenderAssets(assets, dir.string());
        try {
            assets.Get<Material>("A");
            ADD_FAILURE() << "accepted " << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("textures.json"), std::string::npos) << e.what();
        }
    }
    Write(R"({ "textures": [ { "name": "T", "type": "solid", "color": [1,1,1] }, { "name": "T", "type": "solid", "color": [0,0,0] } ] })");
    // Two entries with one name, and JSON that breaks off, are both refused by the constructor,
    // before any texture is asked for.
    EXPECT_THROW(TextureLibrary{dir.string()}, DataError);
    Write(R"({ "textures": [ )");
    EXPECT_THROW(TextureLibrary{dir.string()}, DataError);
}

}  // namespace
