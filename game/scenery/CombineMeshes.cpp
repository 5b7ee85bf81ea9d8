/*
 * Gathers the meshes under one object, bakes them into a single mesh and shows that in their
 * place.
 */
#include "game/scenery/CombineMeshes.h"

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void CombineMeshes::Start() {
    engine::MeshFilter* own = Get<engine::MeshFilter>();
    if (!own || !Get<engine::MeshRenderer>()) {
        engine::Log::Error("{}: CombineMeshes needs a MeshFilter and a MeshRenderer on the same object", object().Path());
        return;
    }
    const std::vector<engine::MeshFilter*> filters = object().GetAllInChildren<engine::MeshFilter>(false);
    // The shared pointers keep every part's mesh alive until the merge, even our own, which is replaced.
    std::vector<std::shared_ptr<engine::Mesh>> keep;
    std::vector<engine::Mesh::CombineInstance> parts;
    keep.reserve(filters.size());
    parts.reserve(filters.size());
    for (engine::MeshFilter* f : filters) {
        keep.push_back(f->sharedMesh());
        parts.push_back({keep.back().get(), f->object().transform().localToWorld()});
        f->object().SetActive(false);
    }
    // The filter's mesh is replaced only once the merge has read the old one, which is itself one
    // of the parts.
    own->SetSharedMesh(std::make_shared<engine::Mesh>(engine::Mesh::Combine(parts)));
    // The loop switched this object off along with its parts; without this the merged mesh would
    // stay hidden.
    object().SetActive(true);
}

}  // namespace game
