#pragma once
// Holds the mesh a MeshRenderer draws. From data, either explicit geometry or a polygon outline that is
// triangulated (concave outlines are fine; uvs = position * uvScale, so a repeating texture keeps its
// size in world units whatever the shape).
//
// Data: vertices ([x, y, z] list), colors, uv, triangles (index triples), or outline ([x, y] list) with
// uvScale ([1, 1]: texture repeats per world unit). Bad geometry is logged naming the object and the
// mesh stays empty.

#include <memory>
#include <vector>

#include "engine/data/Schema.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    /// Explicit geometry: vertex positions (local, world units).
    std::vector<Vec3> vertices;
    /// Per-vertex colours (one per vertex or point), or a single colour for an outline.
    std::vector<Color> colors;
    /// Explicit geometry: per-vertex texture coordinates (v up the image).
    std::vector<Vec2> uv;
    /// Explicit geometry: index triples.
    std::vector<int> triangles;
    /// A polygon outline to triangulate instead of explicit geometry.
    std::vector<Vec2> outline;
    /// Outline meshes: texture repeats per world unit along x and y.
    Vec2 uvScale{1, 1};

    /// Describes the data fields above (scene JSON).
    static void Describe(Schema<MeshFilter>& s);
    void Awake() override;
    /// A kept copy readies its first build's storage too (see ReadyStorage).
    void WarmStorage() override;
    /// Makes the storage the first build needs (sized from the data fields), without building: an
    /// object hidden at the load builds its mesh when it first wakes, from the data as it is then.
    void ReadyStorage();

    /// The mesh drawn (built from the data fields on first use); may be shared with other filters.
    const std::shared_ptr<Mesh>& sharedMesh();
    /// The mesh if it has been built or set, else nullptr (asking never builds it).
    const Mesh* builtMesh() const { return built_ ? mesh_.get() : nullptr; }
    /// Replaces the mesh (nullptr draws nothing).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// The filter's own mesh for code that edits it: copied from a shared one on first use, and
    /// marked changed by each call (edits made later through a kept reference need Mesh::Touch()).
    Mesh& mesh();
    /// Builds the mesh again from the data fields (after code changed them).
    void Rebuild() { Build(); }

private:
    void Build();
    std::shared_ptr<Mesh> mesh_;
    bool built_ = false;
    bool own_ = false;
};

}  // namespace engine
