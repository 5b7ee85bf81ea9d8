#pragma once
// Draws the mesh of the MeshFilter on the same object with a material (texture, offset, tint, blend,
// fog). Without a material the mesh is drawn in its vertex colours.
//
// Data: material (a material name from data/assets/textures.json), plus sortingOrder and color.

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
public:
    /// The shared material from data.
    Asset<Material> materialAsset;

    /// Describes "material" and the renderer fields (scene JSON).
    static void Describe(Schema<MeshRenderer>& s);

    /// The material drawn with: the renderer's own copy once material() was called, else the shared one.
    const Material* sharedMaterial() const;
    /// Draws with `m` (shared, not owned) and drops the renderer's own copy.
    void SetSharedMaterial(const Material* m);
    /// The renderer's own copy of its material, made on first call (changes affect only this renderer).
    Material* material();

    void Draw(RenderContext& context) override;
    /// Readies the device copies of its texture for the ways it is drawn.
    void Prepare(RenderContext& context) override;
    bool WorldBounds(Vec2& min, Vec2& max) const override;

private:
    MeshFilter* Filter() const;
    // WorldBounds of a mesh (at a version and vertex count) under a chain of transforms (at their
    // versions): culling asks every frame, and most meshes stand still.
    struct BoundsCache {
        static constexpr int kDepth = 6;  // deeper chains are not cached
        std::weak_ptr<Mesh> mesh;
        uint32_t meshVersion = 0;
        size_t vertexCount = 0;
        int depth = 0;
        const Transform* chain[kDepth] = {};
        uint32_t versions[kDepth] = {};
        Vec2 min{0}, max{0};
    };
    mutable BoundsCache bounds_;
    const Material* shared_ = nullptr;
    bool sharedSet_ = false;
    std::unique_ptr<Material> own_;
};

}  // namespace engine
