/*
 * Keeps geometry in parallel arrays and checks it, measures it, or makes it from an outline or
 * from placed parts. Clear raises the version through Touch, and Bounds compares that version and
 * the vertex count with its cached box, so moving vertices without changing their number goes
 * unseen until Touch is called. FromOutline and Combine do not run Validate; a caller that needs
 * the check must ask for it.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include "engine/render/Triangulator.h"

namespace engine {

// Clearing a vector keeps its capacity, which is what lets FromOutline refill a mesh without new
// allocations.
void Mesh::Clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
    Touch();
}

std::string Mesh::Validate() const {
    if (!colors.empty() && colors.size() != vertices.size())
        return fmt::format("{} colours for {} vertices (give one per vertex or none)", colors.size(), vertices.size());
    if (!uv.empty() && uv.size() != vertices.size())
        return fmt::format("{} uvs for {} vertices (give one per vertex or none)", uv.size(), vertices.size());
    if (triangles.size() % 3 != 0) return fmt::format("{} triangle indices is not a multiple of 3", triangles.size());
    // With 4 vertices the valid indices are 0 to 3, so an index of 4 or -1 is reported. The count
    // is made signed in the message so that a mesh without vertices prints 0..-1 instead of a
    // wrapped number.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
            return fmt::format("triangles[{}] = {} is outside 0..{}", i, triangles[i], static_cast<long>(vertices.size()) - 1);
    return {};
}

bool Mesh::Bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) return false;
    // Culling asks every frame; walking thousands of track vertices each time costs more than the cull saves.
    if (bounds_.version != version_ || bounds_.count != vertices.size()) {
        // The box starts at a real vertex, not at zero, so a mesh lying between (5, 5) and (7, 7)
        // does not get a box stretched to the origin.
        bounds_.min = bounds_.max = vertices[0];
        for (const Vec3& v : vertices) {
            bounds_.min = glm::min(bounds_.min, v);
            bounds_.max = glm::max(bounds_.max, v);
        }
        bounds_.version = version_;
        bounds_.count = vertices.size();
    }
    min = bounds_.min;
    max = bounds_.max;
    return true;
}

bool Mesh::FromOutline(std::span<const Vec2> outline, const Vec2& uvScale, Mesh& out, std::string* error) {
    // Built into out's own vectors, so a mesh rebuilt in place keeps its storage.
    out.Clear();
    // The indices refer to outline points, so the loop below must add one vertex per point in the
    // same order. Vertices and uvs are filled only after success.
    if (!Triangulator::Triangulate(outline, out.triangles, error)) return false;
    out.vertices.reserve(outline.size());
    out.uv.reserve(outline.size());
    for (const Vec2& p : outline) {
        out.vertices.emplace_back(p.x, p.y, 0.0f);
        // Point (3, 2) with a scale of 0.5 gets uv (1.5, 1); values above 1 are kept so that the
        // texture can repeat.
        out.uv.push_back(p * uvScale);
    }
    return true;
}

Mesh Mesh::Combine(std::span<const CombineInstance> parts) {
    Mesh m;
    bool anyColors = false, anyUv = false;
    size_t nv = 0, nt = 0;
    // A first pass adds up the sizes and finds out whether any part has colours or uvs, since that
    // decides what each merged vertex must carry.
    for (const auto& p : parts) {
        if (!p.mesh) continue;
        nv += p.mesh->vertices.size();
        nt += p.mesh->triangles.size();
        anyColors |= !p.mesh->colors.empty();
        anyUv |= !p.mesh->uv.empty();
    }
    m.vertices.reserve(nv);
    m.triangles.reserve(nt);
    if (anyColors) m.colors.reserve(nv);
    if (anyUv) m.uv.reserve(nv);
    for (const auto& p : parts) {
        if (!p.mesh) continue;
        // Indices of a part count from its own first vertex. After a part of 4 vertices the base
        // is 4, so the next part's triangle 0, 1, 2 becomes 4, 5, 6.
        const int base = static_cast<int>(m.vertices.size());
        for (size_t i = 0; i < p.mesh->vertices.size(); ++i) {
            m.vertices.push_back(Vec3(p.transform * Vec4(p.mesh->vertices[i], 1.0f)));
            // Once one part has colours, parts without them are filled with white, so the array
            // stays as long as the vertices, as Validate requires.
            if (anyColors) m.colors.push_back(p.mesh->colors.empty() ? Color::White() : p.mesh->colors[i]);
            if (anyUv) m.uv.push_back(p.mesh->uv.empty() ? Vec2(0) : p.mesh->uv[i]);
        }
        // A mirroring matrix flips the winding; swap two indices to keep triangles facing the camera.
        const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0;
        for (size_t t = 0; t + 2 < p.mesh->triangles.size(); t += 3) {
            int a = p.mesh->triangles[t] + base, b = p.mesh->triangles[t + 1] + base, c = p.mesh->triangles[t + 2] + base;
            // A scale of (-1, 1, 1) has determinant -1, so 4, 5, 6 is stored as 4, 6, 5.
            if (mirrored) std::swap(b, c);
            m.triangles.insert(m.triangles.end(), {a, b, c});
        }
    }
    return m;
}

}  // namespace engine
