#include "game/scenery/ScrollUV.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void ScrollUV::Describe(engine::Schema<ScrollUV>& s) {
    s.Field("scrollSpeed", &ScrollUV::scrollSpeed);
    s.Field("scrollX", &ScrollUV::scrollX);
    s.Field("scrollY", &ScrollUV::scrollY);
}

void ScrollUV::Awake() {
    mr = Get<engine::MeshRenderer>();
    if (!mr) {
        engine::Log::Error("{}: ScrollUV needs a MeshRenderer on the same object", object().Path());
        return;
    }
    // Scrolling starts from the material's own offset; layers that must not line up get different
    // offsets in their materials instead of a random draw here.
    mat = mr->material();
}

void ScrollUV::Update() {
    if (!mr || !mat) return;
    // Re-read each frame, so anything else that sets the offset (an animation) is scrolled on from.
    offset = mat->mainTextureOffset;
    const float step = engine().time.deltaTime / scrollSpeed;
    if (scrollX) offset.x += step;
    if (scrollY) offset.y += step;
    mat->mainTextureOffset = offset;
}

}  // namespace game
