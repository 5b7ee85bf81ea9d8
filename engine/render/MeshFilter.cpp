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

void MeshFilter::Build() {
    built_ = true;
    own_ = true;
    mesh_ = std::make_shared<Mesh>();
    const std::string where = object().Path() + " › MeshFilter";
    if (!outline.empty()) {
        if (!vertices.empty() || !triangles.empty()) {
            Log::Error("{}: give either an outline or vertices and triangles, not both", where);
            return;
        }
        std::string error;
        if (!Mesh::FromOutline(outline, uvScale, *mesh_, &error)) {
            Log::Error("{}.outline: {}", where, error);
            mesh_->Clear();
            return;
        }
        if (!colors.empty()) {
            if (colors.size() == 1 || colors.size() == outline.size()) {
                for (size_t i = 0; i < outline.size(); ++i) mesh_->colors.push_back(colors.size() == 1 ? colors[0] : colors[i]);
            } else {
                Log::Error("{}.colors: {} colours for {} outline points (give one, or one per point)", where, colors.size(), outline.size());
            }
        }
        return;
    }
    mesh_->vertices = vertices;
    mesh_->colors = colors;
    mesh_->uv = uv;
    mesh_->triangles = triangles;
    if (std::string error = mesh_->Validate(); !error.empty()) {
        Log::Error("{}: {}", where, error);
        mesh_->Clear();
    }
    mesh_->Touch();
}

const std::shared_ptr<Mesh>& MeshFilter::sharedMesh() {
    if (!built_) Build();
    return mesh_;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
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
        mesh_ = std::make_shared<Mesh>(*mesh_);
        own_ = true;
    }
    mesh_->Touch();  // asked for to be edited: what was computed from it (its bounds) is refreshed
    return *mesh_;
}

}  // namespace engine
