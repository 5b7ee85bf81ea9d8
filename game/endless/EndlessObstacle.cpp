#include "game/endless/EndlessObstacle.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/track/Track.h"
#include "engine/render/MeshRenderer.h"
#include "game/endless/EndlessMaterial.h"

namespace game {

void EndlessObstacle::Describe(engine::Schema<EndlessObstacle>& s) {
    s.Field("EndPoint", &EndlessObstacle::EndPoint);
    s.Field("mainMeshRenderers", &EndlessObstacle::mainMeshRenderers);
    s.Field("secondaryMeshRenderers", &EndlessObstacle::secondaryMeshRenderers);
}

void EndlessObstacle::Awake() {
    mainMeshRenderers.clear();
    secondaryMeshRenderers.clear();
    // Tracks make their meshes when they wake, which is after this root: have them do it now.
    for (engine::Track* track : object().GetAllInChildren<engine::Track>(true)) track->Build();
    Collect(object());
    if (!EndPoint) {
        for (engine::Object* child : object().children())
            if (child->name() == "END_POINT") {
                EndPoint = child;
                break;
            }
        if (!EndPoint) engine::Log::Error("EndlessObstacle on \"{}\": no EndPoint and no child named END_POINT", object().Path());
    }
}

// The root is always searched; below it only active objects (an inactive part keeps its template look).
void EndlessObstacle::Collect(engine::Object& o) {
    for (EndlessMaterial* marker : o.GetAll<EndlessMaterial>()) {
        engine::MeshRenderer* renderer = o.Get<engine::MeshRenderer>();
        if (!renderer) {
            engine::Log::Error("EndlessMaterial on \"{}\" has no MeshRenderer to colour", o.Path());
            continue;
        }
        auto& list = marker->MaterialType == EndlessMaterial::EndlessMaterialType::Main ? mainMeshRenderers
                                                                                         : secondaryMeshRenderers;
        list.emplace_back(renderer);
    }
    for (engine::Object* child : o.children())
        if (child->activeSelf()) Collect(*child);
}

}  // namespace game
