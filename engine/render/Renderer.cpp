#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"

namespace engine {

void Renderer::OnEnable() {
    if (auto* m = engine().GetModule<RenderModule>()) m->AddRenderer(*this);
}

void Renderer::OnDisable() {
    if (auto* m = engine().GetModule<RenderModule>()) m->RemoveRenderer(*this);
}

bool Renderer::WorldBounds(Vec2&, Vec2&) const { return false; }

}  // namespace engine
