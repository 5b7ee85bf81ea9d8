/*
 * Turns the data fields into a mesh the first time one is needed. Awake, sharedMesh and mesh() all
 * call Build while built_ is false, and SetSharedMesh sets built_ so the data does not replace the
 * mesh it was given. own_ records whether the mesh was made here: Build reuses only such a mesh,
 * and mesh() copies any other before handing it out for editing.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void MeshFilter::Describe(Schema<MeshFilter>& s) {
    s.Field("vertices", &MeshFilter::vertices);
    s.Field("colors", &MeshFilter::colors);
    s.Field("uv", &MeshFilter::uv);
    s.Field("triangles", &MeshFilter::triangles);
    s.Field("outline", &MeshFilter::outline);
    s.Field("uvScale", &MeshFilter::uvScale);
}

void MeshFilter::Awake() {
    if (!built_) Build();
}

void MeshFilter::WarmStorage() { ReadyStorage(); }

void MeshFilter::ReadyStorage() {
    // Does nothing once a mesh exists, so repeated calls are cheap. built_ stays false, so
    // builtMesh still returns nullptr and the first Build fills this storage.
    if (built_ || mesh_) return;
    mesh_ = std::make_shared<Mesh>();
    own_ = true;
    const bool fromOutline = !outline.empty();
    const size_t n = fromOutline ? outline.size() : vertices.size();
    mesh_->vertices.reserve(n);
    mesh_->uv.reserve(fromOutline ? n : uv.size());
    // A single colour is spread over all outline points, so room is made for one per vertex, not
    // for the length of the colour list.
    mesh_->colors.reserve(colors.empty() ? 0 : n);
    // A polygon of n points splits into n - 2 triangles: 5 points need 9 indices. The test for n
    // >= 3 keeps the unsigned subtraction from wrapping.
    mesh_->triangles.reserve(fromOutline ? (n >= 3 ? 3 * (n - 2) : 0) : triangles.size());
}

void MeshFilter::Build() {
    // Set before any work, so data that fails is logged once and not built again on every
    // sharedMesh call.
    built_ = true;
    // A mesh of its own that nobody else holds is rebuilt in place: its storage (made ahead by
    // ReadyStorage, or by the build before) is kept, and renderers see the change by its version.
    if (!own_ || !mesh_ || mesh_.use_count() != 1) mesh_ = std::make_shared<Mesh>();
    own_ = true;
    auto where = [this] { return object().Path() + " › MeshFilter"; };
    if (!outline.empty()) {
        if (!vertices.empty() || !triangles.empty()) {
            Log::Error("{}: give either an outline or vertices and triangles, not both", where());
            mesh_->Clear();
            return;
        }
        std::string error;
        if (!Mesh::FromOutline(outline, uvScale, *mesh_, &error)) {
            Log::Error("{}.outline: {}", where(), error);
            mesh_->Clear();
            return;
        }
        if (!colors.empty()) {
            if (colors.size() == 1 || colors.size() == outline.size()) {
                // FromOutline left the colours empty and made vertex i from point i, so this gives
                // exactly one colour per vertex.
                for (size_t i = 0; i < outline.size(); ++i) mesh_->colors.push_back(colors.size() == 1 ? colors[0] : colors[i]);
            } else {
                // A wrong colour count costs only the colours: the triangulated shape is kept and
                // draws as white times the tint.
                Log::Error("{}.colors: {} colours for {} outline points (give one, or one per point)", where(), colors.size(), outline.size());
            }
        }
        return;
    }
    mesh_->vertices.assign(vertices.begin(), vertices.end());
    mesh_->colors.assign(colors.begin(), colors.end());
    mesh_->uv.assign(uv.begin(), uv.end());
    mesh_->triangles.assign(triangles.begin(), triangles.end());
    // MeshRenderer::Draw uses triangle indices on its arrays without checking them, so a mesh that
    // fails here must end up empty.
    if (std::string error = mesh_->Validate(); !error.empty()) {
        Log::Error("{}: {}", where(), error);
        mesh_->Clear();
    }
    // Needed because assign does not change the version. The outline path gets its new version
    // from the Clear inside FromOutline.
    mesh_->Touch();
}

const std::shared_ptr<Mesh>& MeshFilter::sharedMesh() {
    if (!built_) Build();
    return mesh_;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    // Set even for nullptr, so sharedMesh then returns nullptr and does not build from the data.
    built_ = true;
    own_ = false;
    mesh_ = std::move(mesh);
}

Mesh& MeshFilter::mesh() {
    if (!built_) Build();
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        own_ = true;
    } else if (!own_) {
        // The copy keeps edits away from the other holders of the shared mesh.
        mesh_ = std::make_shared<Mesh>(*mesh_);
        own_ = true;
    }
    mesh_->Touch();  // asked for to be edited: what was computed from it (its bounds) is refreshed
    return *mesh_;
}

}  // namespace engine
