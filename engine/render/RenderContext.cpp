/*
 * Gives renderers their shared drawing helpers: scratch arrays that grow, a transform flattened to
 * a 2D screen map, and colours blended towards fog by depth.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
// Never shrinks. With capacity 100, asking for 101 reserves 200 but sets the size to 101.
template <class T> void FitArray(std::vector<T>& v, size_t n) {
    if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
    if (v.size() < n) v.resize(n);
}
}  // namespace

void DrawScratch::Fit(size_t n) {
    FitArray(screen, n);
    FitArray(colors, n);
    FitArray(uvs, n);
    FitArray(points, n);
    FitArray(lengths, n);
}

Affine2 RenderContext::LocalToScreen(const Mat4& m) const {
    Vec3 o = view.WorldToScreen(Vec3(m * Vec4(0, 0, 0, 1)));
    Vec3 x = view.WorldToScreen(Vec3(m * Vec4(1, 0, 0, 1)));
    Vec3 y = view.WorldToScreen(Vec3(m * Vec4(0, 1, 0, 1)));
    return {Vec2(o), Vec2(x) - Vec2(o), Vec2(y) - Vec2(o)};
}

Color RenderContext::ApplyFog(const Material& m, float depth, const Color& c) const {
    if (!m.fog) return c;
    Color fog = module.GetGlobalColor(m.fogColorName, background);
    float span = m.fogEnd - m.fogStart;
    // With fogStart 10 and fogEnd 30, depth 15 gives 0.25; a span of zero or less becomes a hard
    // step at fogStart.
    float t = span > 1e-6f ? (depth - m.fogStart) / span : (depth >= m.fogStart ? 1.0f : 0.0f);
    t = std::clamp(t, 0.0f, 1.0f) * std::clamp(m.fogDensity, 0.0f, 1.0f);
    Color out = Lerp(c, fog, t);
    out.a = c.a;
    return out;
}

}  // namespace engine
