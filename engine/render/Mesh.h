#pragma once
// Triangle geometry: positions with z, optional per-vertex colours and texture coordinates, and index
// triples. Meshes are shared between mesh filters (std::shared_ptr) and merged by Combine.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh {
public:
    /// Vertex positions in the owner's local space (world units).
    std::vector<Vec3> vertices;
    /// Per-vertex colours; empty means white.
    std::vector<Color> colors;
    /// Per-vertex texture coordinates; empty means (0, 0). (0, 0) is the bottom-left corner of the image
    /// and (1, 1) its top-right, so a mesh whose v grows with y shows its texture upright.
    std::vector<Vec2> uv;
    /// Index triples into vertices, counter-clockwise seen from the camera.
    std::vector<int> triangles;

    /// Removes all geometry (bumps the version).
    void Clear();
    /// Empty when the mesh is consistent, otherwise what is wrong (sizes, indices out of range).
    std::string Validate() const;
    /// Axis-aligned bounds of the vertices; false for an empty mesh. Kept until the version or the
    /// vertex count changes, so code that moves vertices in place must Touch() the mesh.
    bool Bounds(Vec3& min, Vec3& max) const;

    /// A flat mesh filling a polygon outline (z = 0), uvs = position * uvScale, built in out's
    /// storage. Returns false with `error` set (and out empty) when the outline cannot be triangulated.
    static bool FromOutline(std::span<const Vec2> outline, const Vec2& uvScale, Mesh& out, std::string* error = nullptr);

    /// One part of a merge: a mesh and the matrix that places it.
    struct CombineInstance {
        /// The part (skipped when nullptr).
        const Mesh* mesh = nullptr;
        /// Places the part in the merged mesh's space.
        Mat4 transform{1.0f};
    };
    /// Merges every part into one mesh, each vertex transformed by its part's matrix; colours and uvs
    /// are kept (white / zero where a part has none).
    static Mesh Combine(std::span<const CombineInstance> parts);

    /// Increments on every change made through Touch(), so renderers can refresh caches.
    uint32_t version() const { return version_; }
    /// Marks the geometry as changed (call after editing the vectors above).
    void Touch() { ++version_; }

private:
    uint32_t version_ = 1;
    // Bounds() of `version` with `count` vertices (version 0: none yet). A copy starts without, as the
    // copy is often made to be edited.
    struct BoundsCache {
        uint32_t version = 0;
        size_t count = 0;
        Vec3 min{0}, max{0};
        BoundsCache() = default;
        BoundsCache(const BoundsCache&) {}
        BoundsCache& operator=(const BoundsCache&) {
            version = 0;
            return *this;
        }
    };
    mutable BoundsCache bounds_;
};

}  // namespace engine
