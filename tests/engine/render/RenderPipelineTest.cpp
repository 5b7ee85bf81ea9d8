// Draws small scenes headless and checks pixels: placement, sorting, fog, repeating textures, lights,
// lines, outlines, culling.

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "tests/support/heap/HeapCount.h"

namespace rendertest {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};

class RenderPipeline : public RenderFixture {
protected:
    SpriteRenderer& Sprite(const char* name, Vec3 pos, Vec2 size, Color c, int order = 0) {
        Object& o = engine.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& s = o.Add<SpriteRenderer>();
        s.size = size;
        s.color = c;
        s.sortingOrder = order;
        return s;
    }
    MeshRenderer& Quad(const char* name, Vec3 pos, Vec2 halfSize, std::vector<Vec2> uv, const Material* m) {
        Object& o = engine.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& f = o.Add<MeshFilter>();
        f.vertices = {{-halfSize.x, -halfSize.y, 0}, {halfSize.x, -halfSize.y, 0}, {halfSize.x, halfSize.y, 0}, {-halfSize.x, halfSize.y, 0}};
        f.triangles = {0, 1, 2, 0, 2, 3};
        f.uv = std::move(uv);
        f.Rebuild();
        auto& r = o.Add<MeshRenderer>();
        r.SetSharedMaterial(m);
        return r;
    }
};

TEST_F(RenderPipeline, SpriteCoversExactlyItsWorldRectangle) {
    Sprite("Box", {1, 1, 0}, {2, 2}, kRed);
    Draw();
    EXPECT_TRUE(Near(AtWorld(1, 1), kRed)) << AtWorld(1, 1);
    EXPECT_TRUE(Near(AtWorld(0.1f, 1.9f), kRed)) << "inside near the top-left corner";
    EXPECT_TRUE(Near(AtWorld(-0.1f, 1), kBackground)) << "just left of it";
    EXPECT_TRUE(Near(AtWorld(1, 2.1f), kBackground)) << "just above it";
    EXPECT_TRUE(Near(At(2, 2), kBackground));
}

TEST_F(RenderPipeline, SortingOrderThenDepthThenRegistrationDecideWhatIsOnTop) {
    struct Case {
        const char* name;
        int orderA, orderB;
        float zA, zB;
        bool aOnTop;
    };
    const Case cases[] = {
        {"higher order wins", 1, 0, 0, 0, true},
        {"higher order wins even when farther", 1, 0, 5, 0, true},
        {"lower order loses", -1, 0, 0, 0, false},
        {"same order: nearer wins", 0, 0, -1, 0, true},
        {"same order: farther loses", 0, 0, 2, 0, false},
        {"same order and depth: later registration wins", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SpriteRenderer& a = Sprite("A", {0, 0, c.zA}, {2, 2}, kRed, c.orderA);
        SpriteRenderer& b = Sprite("B", {0, 0, c.zB}, {2, 2}, kGreen, c.orderB);
        Draw();
        EXPECT_TRUE(Near(AtWorld(0, 0), c.aOnTop ? kRed : kGreen)) << c.name << ": " << AtWorld(0, 0);
        engine.DestroyImmediate(a.object());
        engine.DestroyImmediate(b.object());
    }
}

TEST_F(RenderPipeline, TranslucentColoursBlendWithWhatIsBehind) {
    Sprite("Glass", {0, 0, 0}, {2, 2}, {1, 1, 1, 0.5f});
    Draw();
    Color c = AtWorld(0, 0);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.75f, 0.02f);
}

TEST_F(RenderPipeline, DisabledAndInactiveRenderersAreNotDrawn) {
    SpriteRenderer& s = Sprite("Box", {0, 0, 0}, {2, 2}, kRed);
    s.SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kBackground));
    s.SetEnabled(true);
    s.object().SetActive(false);
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kBackground));
    s.object().SetActive(true);
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kRed));
}

TEST_F(RenderPipeline, RenderersOutsideTheViewAreCulled) {
    Sprite("Near", {0, 0, 0}, {1, 1}, kRed);
    Sprite("Far", {100, 0, 0}, {1, 1}, kRed);
    Draw();
    EXPECT_EQ(render.lastFrameStats().renderersDrawn, 1);
    EXPECT_EQ(render.lastFrameStats().renderersCulled, 1);
}

TEST_F(RenderPipeline, AMeshMovedIntoViewIsDrawnWhateverWayItWasEdited) {
    // Culling keeps each mesh's bounds between frames; every way code edits a mesh or moves it must
    // refresh them.
    const struct {
        const char* how;
        void (*edit)(MeshFilter&);
    } cases[] = {
        {"through the filter's mesh()", [](MeshFilter& f) {
             for (Vec3& v : f.mesh().vertices) v.x -= 100;
         }},
        {"in place through a kept reference, then touched", [](MeshFilter& f) {
             Mesh& m = f.mesh();
             for (Vec3& v : m.vertices) v.x -= 100;
             m.Touch();
         }},
        {"by rebuilding from the data fields (still at the origin)", [](MeshFilter& f) { f.Rebuild(); }},
        {"by a new shared mesh", [](MeshFilter& f) {
             auto m = std::make_shared<Mesh>(*f.sharedMesh());
             for (Vec3& v : m->vertices) v.x -= 100;
             f.SetSharedMesh(m);
         }},
        {"by moving its object", [](MeshFilter& f) { f.transform().SetLocalPosition({-100, 0, 0}); }},
        {"by moving its parent", [](MeshFilter& f) { f.object().parent()->transform().SetLocalPosition({-100, 0, 0}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Object& holder = engine.CreateObject("Holder");
        MeshRenderer& quad = Quad("Quad", {0, 0, 0}, {1, 1}, {}, nullptr);
        quad.object().SetParent(&holder);
        MeshFilter& filter = *quad.object().Get<MeshFilter>();
        for (Vec3& v : filter.mesh().vertices) v.x += 100;  // off to the right, out of view
        Draw();
        EXPECT_EQ(render.lastFrameStats().renderersCulled, 1);
        c.edit(filter);
        Draw();
        EXPECT_EQ(render.lastFrameStats().renderersCulled, 0);
        EXPECT_TRUE(Near(AtWorld(0, 0), {1, 1, 1, 1})) << AtWorld(0, 0);
        engine.DestroyImmediate(holder);
    }
}

TEST_F(RenderPipeline, EllipseLeavesTheCornersOfItsBoxEmpty) {
    SpriteRenderer& s = Sprite("Ball", {0, 0, 0}, {4, 4}, kRed);
    s.shape = SpriteRenderer::Shape::Ellipse;
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kRed));
    EXPECT_TRUE(Near(AtWorld(1.9f, 0), kRed, 0.1f));
    EXPECT_TRUE(Near(AtWorld(1.8f, 1.8f), kBackground)) << AtWorld(1.8f, 1.8f);
}

TEST_F(RenderPipeline, ConcaveOutlineMeshLeavesItsNotchEmpty) {
    Object& o = engine.CreateObject("L");
    auto& f = o.Add<MeshFilter>();
    f.outline = {{-3, -3}, {3, -3}, {3, -1}, {-1, -1}, {-1, 3}, {-3, 3}};
    f.colors = {kGreen};
    f.Rebuild();
    o.Add<MeshRenderer>();
    Draw();
    EXPECT_TRUE(Near(AtWorld(-2, 2), kGreen));
    EXPECT_TRUE(Near(AtWorld(2, -2), kGreen));
    EXPECT_TRUE(Near(AtWorld(1, 1), kBackground)) << "the notch of the L";
}

TEST_F(RenderPipeline, AMeshShownLaterIsBuiltFromItsDataThenInStorageMadeAtTheLoad) {
    // Lightning bolts hidden at the load build their meshes when they first show, mid-ride. The load's
    // prepare step made their storage, so such a build takes no heap block; it still builds from the
    // data as it is then. The first bolt shown warms what any object's showing uses (lists of
    // renderers, the triangulator's scratch); the second is counted.
    auto bolt = [&](const char* name) -> Object& {
        Object& o = engine.CreateObject(name);
        o.SetActive(false);
        auto& f = o.Add<MeshFilter>();
        f.outline = {{-3, -3}, {3, -3}, {3, -1}, {-1, -1}, {-1, 3}, {-3, 3}};
        f.colors = {kGreen};
        o.Add<MeshRenderer>();
        return o;
    };
    Object& first = bolt("First");
    Object& second = bolt("Second");
    render.SetPrepareOnLoad(true);
    render.OnSceneLoaded(engine);
    first.SetActive(true);
    engine.Frame(1.0f / 60);
    first.SetActive(false);
    second.Get<MeshFilter>()->outline[2] = {3, 1};  // edited after the load: the lower bar's top slopes up
    const long before = heap::Blocks();
    heap::Count(true);
    second.SetActive(true);
    heap::Count(false);
    if (heap::Counts()) {
        EXPECT_EQ(heap::Blocks() - before, 0);
    }
    Draw();
    EXPECT_TRUE(Near(AtWorld(-2, 2), kGreen));
    EXPECT_TRUE(Near(AtWorld(2, 0), kGreen)) << "the edit after the load";
    EXPECT_TRUE(Near(AtWorld(1, 1), kBackground)) << "the notch";
}

TEST_F(RenderPipeline, FogBlendsFarGeometryTowardsTheGlobalColour) {
    Material fog;
    fog.color = kRed;
    fog.fog = true;
    fog.fogStart = 10;
    fog.fogEnd = 30;
    render.SetGlobalColor("CameraBGColor", kWhite);
    // Camera at z -10: depth 10 is untouched, 20 is halfway, 30 and beyond fully fogged.
    Quad("Near", {-4, 0, 0}, {1, 1}, {}, &fog);
    Quad("Mid", {0, 0, 10}, {1, 1}, {}, &fog);
    Quad("Far", {4, 0, 30}, {1, 1}, {}, &fog);
    Draw();
    EXPECT_TRUE(Near(AtWorld(-4, 0), kRed)) << AtWorld(-4, 0);
    EXPECT_TRUE(Near(AtWorld(0, 0), {1, 0.5f, 0.5f, 1})) << AtWorld(0, 0);
    EXPECT_TRUE(Near(AtWorld(4, 0), kWhite)) << AtWorld(4, 0);
}

TEST_F(RenderPipeline, FogWithoutAGlobalColourUsesTheCameraBackground) {
    Material fog;
    fog.color = kRed;
    fog.fog = true;
    fog.fogStart = 0;
    fog.fogEnd = 1;
    Quad("Far", {0, 0, 10}, {1, 1}, {}, &fog);
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), kBackground)) << AtWorld(0, 0);
}

TEST_F(RenderPipeline, RepeatingTextureTilesAndScrollsWithTheOffset) {
    // Two texels: left half black, right half white; four repeats across an 8-unit quad.
    Texture tex("halves", 2, 1, Texture::Wrap::Repeat, Texture::Filter::Nearest);
    tex.SetPixel(0, 0, {0, 0, 0, 1});
    tex.SetPixel(1, 0, kWhite);
    Material m;
    m.mainTexture = &tex;
    MeshRenderer& r = Quad("Strip", {0, 0, 0}, {4, 1}, {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, &m);
    Draw();
    // Each repeat is 2 units: black on [-4, -3], white on [-3, -2], ...
    for (int k = 0; k < 4; ++k) {
        float left = -4 + 2.0f * k;
        EXPECT_TRUE(Near(AtWorld(left + 0.5f, 0), {0, 0, 0, 1})) << "repeat " << k;
        EXPECT_TRUE(Near(AtWorld(left + 1.5f, 0), kWhite)) << "repeat " << k;
    }
    // Half a repeat of offset swaps the colours; the shared material is left alone.
    r.material()->mainTextureOffset = {0.5f, 0};
    Draw();
    EXPECT_TRUE(Near(AtWorld(-3.5f, 0), kWhite));
    EXPECT_TRUE(Near(AtWorld(-2.5f, 0), {0, 0, 0, 1}));
    EXPECT_EQ(m.mainTextureOffset, Vec2(0, 0));
}

TEST_F(RenderPipeline, RepeatingTextureOnATiltedMeshIsCutIntoTiles) {
    // SDL's software triangle blit stretches a texture by one texel, so this texture is wide enough for
    // that not to matter: left half black, right half white.
    Texture tex("halves", 32, 1, Texture::Wrap::Repeat, Texture::Filter::Nearest);
    for (int x = 0; x < 32; ++x) tex.SetPixel(x, 0, x < 16 ? Color{0, 0, 0, 1} : kWhite);
    Material m;
    m.mainTexture = &tex;
    MeshRenderer& r = Quad("Strip", {0, 0, 0}, {4, 1}, {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, &m);
    r.transform().SetRotation(RotationZ(90));
    Draw();
    // Rotated a quarter turn: the repeats now run along y (local x = world y).
    EXPECT_TRUE(Near(AtWorld(0, -3.5f), {0, 0, 0, 1})) << AtWorld(0, -3.5f);
    EXPECT_TRUE(Near(AtWorld(0, -2.5f), kWhite)) << AtWorld(0, -2.5f);
    EXPECT_TRUE(Near(AtWorld(0, 2.5f), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(AtWorld(0, 3.5f), kWhite));
    EXPECT_TRUE(Near(AtWorld(2, 0), kBackground));
}

TEST_F(RenderPipeline, LightAddsAGlowThatFadesWithDistance) {
    Object& o = engine.CreateObject("Lamp");
    auto& l = o.Add<Light>();
    l.color = {1, 0.8f, 0.2f, 1};
    l.range = 3;
    Draw();
    Color centre = AtWorld(0, 0), half = AtWorld(1.5f, 0), outside = AtWorld(3.5f, 0);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_GT(centre.b, kBackground.b - 0.01f) << "additive: never darker than the background";
    EXPECT_GT(centre.r, half.r);
    EXPECT_GT(half.r, 0.05f);
    EXPECT_TRUE(Near(outside, kBackground));
}

TEST_F(RenderPipeline, LineRunsFromStartColourToEndColourAtItsWidth) {
    Object& o = engine.CreateObject("Aim");
    auto& line = o.Add<LineRenderer>();
    line.positions = {{-4, 0, 0}, {0, 0, 0}, {4, 2, 0}};
    line.startWidth = line.endWidth = 1;
    line.startColor = kRed;
    line.endColor = kGreen;
    Draw();
    Color start = AtWorld(-3.8f, 0), end = AtWorld(3.8f, 1.9f);
    EXPECT_GT(start.r, 0.9f);
    EXPECT_LT(start.g, 0.1f);
    EXPECT_GT(end.g, 0.9f);
    EXPECT_LT(end.r, 0.1f);
    EXPECT_TRUE(Near(AtWorld(-2, 0.7f), kBackground)) << "half a unit wide on each side";
    EXPECT_FALSE(Near(AtWorld(-2, 0.4f), kBackground));
}

TEST_F(RenderPipeline, SteadyTintedShapesLookTheSameOnceDrawnFromTheirBakedCopies) {
    // The software path draws a rectangle that stays the same for half a second from a copy made at its
    // size and colour; the picture must not change when it switches.
    SpriteRenderer& ball = Sprite("Ball", {-2, 0, 0}, {3, 3}, {1, 0.5f, 0.2f, 0.8f});
    ball.shape = SpriteRenderer::Shape::Ellipse;
    Object& o = engine.CreateObject("Lamp");
    o.transform().SetPosition({3, 0, 0});
    o.Add<Light>().color = {0.3f, 0.6f, 1, 1};
    Draw();
    const std::vector<uint32_t> first = pixels;
    for (int i = 0; i < 40; ++i) Draw();
    ASSERT_EQ(pixels.size(), first.size());
    // SDL's plain and tinting blitters round differently by a few levels; any misplaced texel would
    // differ by far more.
    int different = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        Color a = Texture::Unpack(first[i]), b = Texture::Unpack(pixels[i]);
        if (!Near(a, b, 5.0f / 255)) {
            if (different < 4) ADD_FAILURE() << "at " << i % kW << "," << i / kW << ": " << a << " then " << b;
            ++different;
        }
    }
    EXPECT_EQ(different, 0);
    // Changing the colour shows at once.
    ball.color = {0, 1, 0, 1};
    Draw();
    EXPECT_TRUE(Near(AtWorld(-2, 0), kGreen)) << AtWorld(-2, 0);
}

TEST_F(RenderPipeline, WithoutACameraTheWorldIsNotDrawn) {
    Sprite("Box", {0, 0, 0}, {20, 20}, kRed);
    camera->object().SetActive(false);
    Draw();
    EXPECT_TRUE(Near(At(kW / 2, kH / 2), {0, 0, 0, 1}));
}

}  // namespace
TEST(RendererChoice, TellsSoftwareRasterisersFromGpus) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Display::IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

}  // namespace rendertest
