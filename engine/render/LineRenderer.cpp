/*
 * Draws a polyline as a ribbon of triangles. Draw first projects the points to the screen and
 * records the length covered up to each one, then walks them again, placing a vertex on either
 * side and joining each pair to the previous pair with two triangles. Width and colour follow the
 * share of on-screen length covered, not the point index.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LineRenderer::Describe(Schema<LineRenderer>& s) {
    s.Field("positions", &LineRenderer::positions);
    s.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    s.Field("startWidth", &LineRenderer::startWidth);
    s.Field("endWidth", &LineRenderer::endWidth);
    s.Field("startColor", &LineRenderer::startColor);
    s.Field("endColor", &LineRenderer::endColor);
    s.Field("loop", &LineRenderer::loop);
    DescribeRenderer(s);
}

// A negative count empties the list; points below the new count keep their values.
void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n)), Vec3(0)); }

void LineRenderer::SetPosition(int i, const Vec3& p) {
    if (i >= 0 && static_cast<size_t>(i) < positions.size()) positions[static_cast<size_t>(i)] = p;
}

bool LineRenderer::WorldBounds(Vec2& min, Vec2& max) const {
    if (positions.empty()) return false;
    const Mat4 m = useWorldSpace ? Mat4(1.0f) : transform().localToWorld();
    // The box starts inside out so that the first point sets both corners.
    min = Vec2(1e30f);
    max = Vec2(-1e30f);
    for (const Vec3& p : positions) {
        Vec2 w = Vec2(m * Vec4(p, 1));
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
    // The full width, not half, is needed because a sharp join can stretch the half width up to
    // twice.
    const float pad = std::max(startWidth, endWidth);
    min -= Vec2(pad);
    max += Vec2(pad);
    return true;
}

void LineRenderer::Draw(RenderContext& ctx) {
    const size_t n = positions.size();
    if (n < 2) return;
    const Mat4 m = useWorldSpace ? Mat4(1.0f) : transform().localToWorld();
    // The extra slot holds the repeated first point of a closed line.
    ctx.scratch.Fit(n + 1);
    Vec2* screen = ctx.scratch.points.data();
    float* along = ctx.scratch.lengths.data();
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        screen[i] = Vec2(ctx.view.WorldToScreen(Vec3(m * Vec4(positions[i], 1))));
        if (i > 0) total += glm::length(screen[i] - screen[i - 1]);
        along[i] = total;
    }
    size_t count = n;
    if (loop) {
        screen[n] = screen[0];
        total += glm::length(screen[n] - screen[n - 1]);
        along[n] = total;
        count = n + 1;
    }
    const float ppu = ctx.view.pixelsPerUnit;
    const Color c0 = startColor * color, c1 = endColor * color;
    auto normalOf = [&](size_t a, size_t b) {
        Vec2 d = screen[b] - screen[a];
        float len = glm::length(d);
        // Coinciding points give a zero normal instead of a division by zero.
        return len > 1e-6f ? Vec2(-d.y, d.x) / len : Vec2(0, 0);
    };
    ctx.list.SetState(nullptr, BlendMode::Alpha);
    uint32_t prevL = 0, prevR = 0;
    for (size_t i = 0; i < count; ++i) {
        // Mitred join: the average of the neighbouring segment normals, lengthened to keep the width,
        // limited so sharp corners do not spike.
        Vec2 nPrev = i > 0 ? normalOf(i - 1, i) : (loop ? normalOf(n - 1, 0) : normalOf(0, 1));
        // On a closed line the first point and its repeat use the same two normals, so the ends
        // meet at the same angle.
        Vec2 nNext = i + 1 < count ? normalOf(i, i + 1) : (loop ? normalOf(0, 1) : nPrev);
        if (i == 0 && !loop) nPrev = nNext;
        Vec2 miter = nPrev + nNext;
        float ml = glm::length(miter);
        // When the line doubles back the normals cancel, and the next segment's normal stands in.
        miter = ml > 1e-6f ? miter / ml : nNext;
        float d = glm::dot(miter, nNext);
        // A 90 degree turn gives d of about 0.71 and a stretch of 1.41; turns of 120 degrees or
        // more stop at 2.
        float stretch = d > 0.5f ? 1.0f / d : 2.0f;
        float t = total > 0 ? along[i] / total : 0;
        float half = 0.5f * ppu * (startWidth + (endWidth - startWidth) * t) * stretch;
        Rgba8 c = Rgba8::From(Lerp(c0, c1, t));
        uint32_t l = ctx.list.AddVertex(screen[i] + miter * half, c, {0, 0});
        uint32_t r = ctx.list.AddVertex(screen[i] - miter * half, c, {0, 0});
        if (i > 0) {
            ctx.list.AddIndices(prevL, prevR, r);
            ctx.list.AddIndices(prevL, r, l);
        }
        prevL = l;
        prevR = r;
    }
}

}  // namespace engine
