/*
 * Draws the filter's mesh with one material, using the most direct draw list call that fits. Draw
 * first turns the vertices into screen positions, colours and uvs in the context's scratch arrays,
 * then tries a plain rectangle, an untextured mesh, shared vertices with clamped uvs, and last
 * separate triangles. Prepare does the groundwork without building the mesh, while WorldBounds and
 * Draw build it if needed. WorldBounds caches its box against the mesh and the chain of parent
 * transforms.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"

namespace engine {

void MeshRenderer::Describe(Schema<MeshRenderer>& s) {
    s.Field("material", &MeshRenderer::materialAsset);
    DescribeRenderer(s);
}

// The renderer's own copy wins, then a material given by SetSharedMaterial, then the one from
// data. sharedSet_ tells a material set to nullptr from one never set, so setting nullptr does not
// fall back to the data.
const Material* MeshRenderer::sharedMaterial() const {
    if (own_) return own_.get();
    return sharedSet_ ? shared_ : materialAsset.ptr;
}

void MeshRenderer::SetSharedMaterial(const Material* m) {
    // Frees the copy, so a pointer kept from material() must not be used after this call.
    own_.reset();
    shared_ = m;
    sharedSet_ = true;
}

Material* MeshRenderer::material() {
    if (!own_) {
        // own_ is still empty here, so this yields the shared or data material to copy. With
        // neither, the copy starts from a default Material.
        const Material* base = sharedMaterial();
        own_ = base ? std::make_unique<Material>(*base) : std::make_unique<Material>();
    }
    return own_.get();
}

MeshFilter* MeshRenderer::Filter() const { return object().Get<MeshFilter>(); }

bool MeshRenderer::WorldBounds(Vec2& min, Vec2& max) const {
    MeshFilter* f = Filter();
    if (!f) return false;
    const auto& mesh = f->sharedMesh();
    if (!mesh || mesh->vertices.empty()) return false;
    BoundsCache& c = bounds_;
    // Neither pointer ordering before the other means both share one control block, which is
    // tested without locking. The weak pointer keeps that block alive, so a new mesh allocated at
    // an old address is not mistaken for the cached one.
    bool same = !c.mesh.owner_before(mesh) && !mesh.owner_before(c.mesh) && !c.mesh.expired() && c.meshVersion == mesh->version() &&
                c.vertexCount == mesh->vertices.size();
    int depth = 0;
    bool deep = false;
    for (const Transform* t = &transform(); t && !deep; t = t->parent(), ++depth) {
        // Six transforms fit the cache. A seventh is met at depth 6 and sets deep, which ends the
        // loop and keeps the next line from reading past the arrays.
        deep = depth == BoundsCache::kDepth;
        same = same && !deep && c.chain[depth] == t && c.versions[depth] == t->version();
    }
    // The depth is compared as well because a chain that lost its topmost parent could match every
    // entry it still has.
    if (same && depth == c.depth) {
        min = c.min;
        max = c.max;
        return true;
    }
    Vec3 lo, hi;
    if (!mesh->Bounds(lo, hi)) return false;
    const Mat4 m = transform().localToWorld();
    // The box starts inside out, so the first corner replaces both ends.
    min = Vec2(1e30f);
    max = Vec2(-1e30f);
    // Rotation can make any corner the outermost, so all eight are transformed. A box from -1 to 1
    // in x and y, turned 45 degrees about z, spans about -1.41 to 1.41. The result encloses the
    // mesh but can be looser than its true outline.
    for (float x : {lo.x, hi.x})
        for (float y : {lo.y, hi.y})
            for (float z : {lo.z, hi.z}) {
                Vec2 w = Vec2(m * Vec4(x, y, z, 1));
                min = glm::min(min, w);
                max = glm::max(max, w);
            }
    if (!deep) {
        // Stored as a weak pointer, so the cache neither keeps the mesh alive nor raises its use
        // count, which MeshFilter::Build needs to be 1 to rebuild in place.
        c.mesh = mesh;
        c.meshVersion = mesh->version();
        c.vertexCount = mesh->vertices.size();
        c.depth = depth;
        int i = 0;
        for (const Transform* t = &transform(); t && i < BoundsCache::kDepth; t = t->parent(), ++i) {
            c.chain[i] = t;
            c.versions[i] = t->version();
        }
        c.min = min;
        c.max = max;
    }
    return true;
}

void MeshRenderer::Prepare(RenderContext& ctx) {
    // Only a single quad is drawn as a stretched rectangle (see Draw); other meshes go as triangles.
    // A mesh not built yet is judged by its data: building it here would miss edits made before its
    // object wakes.
    MeshFilter* f = Filter();
    if (!f) return;
    const Mesh* mesh = f->builtMesh();
    if (!mesh) f->ReadyStorage();  // a mesh shown later (a lightning bolt) is then built without the heap
    // Its first draw then finds the scratch arrays large enough too.
    ctx.scratch.Fit(mesh ? mesh->vertices.size() : std::max(f->outline.size(), f->vertices.size()));
    const bool quad = mesh ? mesh->vertices.size() == 4 && mesh->triangles.size() == 6 : f->vertices.size() == 4 && f->triangles.size() == 6;
    const Material* mat = sharedMaterial();
    if (quad && mat)
        ReadyStretched(ctx, mat->mainTexture, mat->blend, mat->color * color, mat->color * color);
}

void MeshRenderer::Draw(RenderContext& ctx) {
    MeshFilter* f = Filter();
    if (!f) return;
    const Mesh* mesh = f->sharedMesh().get();
    if (!mesh || mesh->triangles.empty()) return;
    static const Material kDefault;
    const Material& mat = sharedMaterial() ? *sharedMaterial() : kDefault;
    const Texture* tex = mat.mainTexture;
    const Color tint = mat.color * color;
    const Mat4 m = transform().localToWorld();
    const size_t n = mesh->vertices.size();
    // Must come before the spans, which point straight into these arrays and would dangle if the
    // arrays were moved afterwards.
    ctx.scratch.Fit(n);
    const std::span<Vec3> screen(ctx.scratch.screen.data(), n);
    const std::span<Rgba8> colors(ctx.scratch.colors.data(), n);
    const std::span<Vec2> uvs(ctx.scratch.uvs.data(), n);
    bool inUnit = true;
    for (size_t i = 0; i < n; ++i) {
        Vec3 s = ctx.view.WorldToScreen(Vec3(m * Vec4(mesh->vertices[i], 1.0f)));
        screen[i] = s;
        Color c = mesh->colors.empty() ? tint : mesh->colors[i] * tint;
        colors[i] = Rgba8::From(ctx.ApplyFog(mat, s.z, c));
        // Scale and offset act while v still runs up the image. With scale 2 and offset 0.25, a v
        // of 0.5 becomes 1.25 and is then flipped to -0.25.
        Vec2 uv = (mesh->uv.empty() ? Vec2(0) : mesh->uv[i]) * mat.mainTextureScale + mat.mainTextureOffset;
        // Mesh uvs run up the image (v = 0 is its bottom row); the draw list's run down it.
        uv.y = 1 - uv.y;
        uvs[i] = uv;
        // One vertex outside 0..1 is enough to clear this for the whole mesh.
        inUnit = inUnit && uv.x >= 0 && uv.y >= 0 && uv.x <= 1 && uv.y <= 1;
    }
    ctx.list.SetState(tex, mat.blend);

    // A single screen-aligned quad in one colour (backgrounds, strips): draw it as rectangles, cut at
    // texture repeats.
    if (n == 4 && mesh->triangles.size() == 6) {
        Vec2 lo(screen[0]), hi(screen[0]);
        for (const Vec3& s : screen) {
            lo = glm::min(lo, Vec2(s));
            hi = glm::max(hi, Vec2(s));
        }
        const float eps = 1e-2f;
        int atLo = -1, atHi = -1;
        bool rect = true;
        for (size_t i = 0; i < 4 && rect; ++i) {
            // Each vertex must lie on a vertical and a horizontal edge of the box. In a diamond
            // filling 0..10, the vertex (5, 0) lies on neither vertical edge, so the quad is drawn
            // as triangles.
            bool xl = std::abs(screen[i].x - lo.x) < eps, xh = std::abs(screen[i].x - hi.x) < eps;
            bool yl = std::abs(screen[i].y - lo.y) < eps, yh = std::abs(screen[i].y - hi.y) < eps;
            rect = (xl || xh) && (yl || yh) && colors[i] == colors[0];
            if (xl && yl) atLo = static_cast<int>(i);
            if (xh && yh) atHi = static_cast<int>(i);
        }
        // Both opposite corners must have been found, since their uvs are read next, and a width
        // and height above eps keep the divisions below away from zero.
        if (rect && atLo >= 0 && atHi >= 0 && hi.x - lo.x > eps && hi.y - lo.y > eps) {
            // u must follow x only and v follow y only for a plain rectangle copy.
            const Vec2 ua = uvs[atLo], ub = uvs[atHi];
            bool linear = true;
            for (size_t i = 0; i < 4 && linear; ++i) {
                // Predicts each vertex's uv from the two opposite corners. With uvs (0, 0) and (1,
                // 1) there, the vertex at high x and low y should have (1, 0); an image turned a
                // quarter has (0, 1), so it fails and goes on as triangles.
                float tx = (screen[i].x - lo.x) / (hi.x - lo.x), ty = (screen[i].y - lo.y) / (hi.y - lo.y);
                Vec2 expect(ua.x + (ub.x - ua.x) * tx, ua.y + (ub.y - ua.y) * ty);
                linear = glm::length(expect - uvs[i]) < 1e-4f;
            }
            if (linear) {
                if (tex && tex->wrap() == Texture::Wrap::Repeat) ctx.list.AddTiledRect(lo.x, lo.y, hi.x, hi.y, ua, ub, colors[0]);
                else ctx.list.AddRect(lo.x, lo.y, hi.x, hi.y, ua, ub, colors[0]);
                return;
            }
        }
    }

    if (!tex) {
        bool flat = true;
        // One colour throughout allows the flat call; the first difference ends the search and
        // selects the shaded one.
        for (size_t i = 1; i < n && flat; ++i) flat = colors[i] == colors[0];
        const std::span<Vec2> points(ctx.scratch.points.data(), n);
        for (size_t i = 0; i < n; ++i) points[i] = Vec2(screen[i]);
        if (flat) ctx.list.AddFlatMesh(points, mesh->triangles, colors[0]);
        else ctx.list.AddShadedMesh(points, mesh->triangles, colors);
        return;
    }
    if (!tex || inUnit || tex->wrap() == Texture::Wrap::Clamp) {
        // Shared vertices; uvs clamp to the texture.
        uint32_t base = 0;
        // The mesh's indices count from 0, so the list id of its first vertex is kept and added to
        // each of them. This relies on the ids following one another.
        for (size_t i = 0; i < n; ++i) {
            uint32_t id = ctx.list.AddVertex(Vec2(screen[i]), colors[i], glm::clamp(uvs[i], Vec2(0), Vec2(1)));
            if (i == 0) base = id;
        }
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
            ctx.list.AddIndices(base + mesh->triangles[t], base + mesh->triangles[t + 1], base + mesh->triangles[t + 2]);
        return;
    }
    // Reached by textures that do not clamp and have some uv outside 0..1. Each triangle passes
    // its own uvs unclamped, because clamping them as above would lose the repeats.
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        const int a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
        const Vec2 p[3] = {Vec2(screen[a]), Vec2(screen[b]), Vec2(screen[c])};
        const Vec2 uv[3] = {uvs[a], uvs[b], uvs[c]};
        const Rgba8 col[3] = {colors[a], colors[b], colors[c]};
        ctx.list.AddTriangle(p, uv, col);
    }
}

}  // namespace engine
