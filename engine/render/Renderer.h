#pragma once
// Base of everything drawn in the world. A renderer registers with the render module while it is
// enabled on an active object; each frame the module sorts renderers by sortingOrder, then by depth
// (farther first), then by registration order, and asks each to Draw.
//
// Data (every renderer): sortingOrder (0), color (white; multiplies whatever it draws).

#include <cstdint>

#include "engine/data/Schema.h"
#include "engine/render/RenderContext.h"

namespace engine {

class Renderer : public Component {
public:
    /// Higher orders draw on top.
    int sortingOrder = 0;
    /// Tint of everything this renderer draws (alpha fades it).
    Color color = Color::White();

    void OnEnable() override;
    void OnDisable() override;

    /// Emits this frame's geometry.
    virtual void Draw(RenderContext& context) = 0;
    /// Makes ahead what drawing will need (glyphs, caches), so showing it later costs no such work.
    /// Called once after a scene loads for every renderer in it, disabled and inactive ones included.
    virtual void Prepare(RenderContext&) {}
    /// World-space x/y bounds for culling; false when unknown (the renderer is always drawn).
    virtual bool WorldBounds(Vec2& min, Vec2& max) const;

protected:
    /// For Prepare: readies the device copies that drawing `texture` stretched, in colours from `from`
    /// to `to`, uses (see RenderModule::ReadyTexture). Nothing without a texture.
    static void ReadyStretched(RenderContext& context, const Texture* texture, BlendMode blend, const Color& from, const Color& to);
    /// Describes the fields every renderer shares; call from a subclass's Describe.
    template <class C> static void DescribeRenderer(Schema<C>& s) {
        s.Field("sortingOrder", &Renderer::sortingOrder);
        s.Field("color", &Renderer::color);
    }

private:
    friend class RenderModule;
    uint64_t registrationOrder_ = 0;  // ties in sorting
};

}  // namespace engine
