/*
 * Adds a renderer to the render module when it is enabled and takes it out when it is disabled,
 * doing nothing if the engine has no such module.
 */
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

void Renderer::ReadyStretched(RenderContext& ctx, const Texture* texture, BlendMode blend, const Color& from, const Color& to) {
    if (!texture) return;
    // From opaque red to half-faded white the ends give scaled+tinted and scaled+faded; colours
    // between them are both tinted and faded, hence the third, combined value.
    auto bits = [](const Color& c) {
        const Rgba8 p = Rgba8::From(c);
        return static_cast<uint8_t>(DrawCommand::kScaled | (p.r != 255 || p.g != 255 || p.b != 255 ? DrawCommand::kTinted : 0) |
                                    (p.a != 255 ? DrawCommand::kFaded : 0));
    };
    // At either end, and on the way between them.
    for (uint8_t v : {bits(from), bits(to), static_cast<uint8_t>(bits(from) | bits(to))}) ctx.module.ReadyTexture(*texture, blend, v);
}

bool Renderer::WorldBounds(Vec2&, Vec2&) const { return false; }

}  // namespace engine
