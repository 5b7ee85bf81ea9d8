/*
 * Measures the parent's sprite once, as the component wakes, and sets the child's own sprite width
 * and local x from it; a parent resized later is not followed.
 */
#include "game/scenery/FitToParentWidth.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void FitToParentWidth::Describe(engine::Schema<FitToParentWidth>& s) {
    s.Field("fitWidth", &FitToParentWidth::fitWidth);
    s.Field("inset", &FitToParentWidth::inset);
    s.Field("anchorX", &FitToParentWidth::anchorX);
}

void FitToParentWidth::Awake() {
    engine::Object* parent = object().parent();
    const engine::SpriteRenderer* shape = parent ? parent->Get<engine::SpriteRenderer>() : nullptr;
    if (!shape) {
        engine::Log::Error("{}: FitToParentWidth needs a SpriteRenderer on the parent object", object().Path());
        return;
    }
    const float width = shape->size.x;
    if (fitWidth) {
        // An inset wider than the parent gives width 0, not a negative one. Without a sprite of
        // its own the child is still moved below.
        if (auto* own = Get<engine::SpriteRenderer>()) own->size.x = std::max(0.0f, width - inset);
        else engine::Log::Error("{}: FitToParentWidth has no SpriteRenderer of its own to fit", object().Path());
    }
    // The parent shape's centre sits (0.5 - pivot) of its width right of the parent's origin.
    engine::Vec3 p = transform().localPosition();
    // With pivot 0.25, anchorX 0.5 and width 8 this is 0.75 * 8 = 6, the parent's right end.
    p.x = (0.5f - shape->pivot.x + anchorX) * width;
    transform().SetLocalPosition(p);
}

}  // namespace game
