#pragma once
// What a renderer gets when it draws: the frame's draw list, the camera view, text layout and fonts, and
// the global shader colours (for fog).

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"

namespace engine {

class FontCache;
class Material;
class RenderModule;
class TextLayout;
class Transform;

/// An affine map from a local 2D space to screen pixels: origin + ax * x + ay * y.
struct Affine2 {
    /// Image of the local origin and of the two unit axes.
    Vec2 origin{0, 0}, ax{1, 0}, ay{0, 1};
    Vec2 operator()(const Vec2& p) const { return origin + ax * p.x + ay * p.y; }
};

/// Working space that renderers share while they draw, kept by the render module across frames so a
/// steady scene draws without allocating. Valid only inside one renderer's Draw.
struct DrawScratch {
    std::vector<Vec3> screen;
    std::vector<Rgba8> colors;
    std::vector<Vec2> uvs, points;
    std::vector<float> lengths;
    /// Makes every array hold at least `n` entries, growing by doubling, so sizes that creep up
    /// frame by frame rarely allocate.
    void Fit(size_t n);
};

class RenderContext {
public:
    /// Everything one frame's drawing needs; made by the render module.
    RenderContext(DrawList& list, const CameraView& view, RenderModule& module, TextLayout& text, FontCache& fonts,
                  const Color& background, DrawScratch& scratch)
        : list(list), view(view), module(module), text(text), fonts(fonts), background(background), scratch(scratch) {}

    /// Where geometry goes.
    DrawList& list;
    /// The drawing camera's view (the default view when there is no camera).
    const CameraView& view;
    /// The render module (global colours).
    RenderModule& module;
    /// Shared text layout scratch.
    TextLayout& text;
    /// Glyph atlases.
    FontCache& fonts;
    /// The drawing camera's background colour.
    Color background;
    /// Shared per-vertex working space (see DrawScratch).
    DrawScratch& scratch;

    /// The map from a transform's local x/y plane to screen pixels.
    Affine2 LocalToScreen(const Mat4& localToWorld) const;
    /// `c` moved towards the material's fog colour for geometry `depth` units in front of the camera;
    /// `c` itself when the material has no fog.
    Color ApplyFog(const Material& m, float depth, const Color& c) const;
};

/// Multiplies two colours channel by channel.
inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
