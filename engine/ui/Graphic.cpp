/*
 * Enabling looks up the canvas above; only without one do the Renderer base's enable and disable
 * run, as a pair.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::OnEnable() {
    canvas_ = object().GetInParent<Canvas>();
    if (!canvas_) Renderer::OnEnable();
}

void Graphic::OnDisable() {
    if (!canvas_) Renderer::OnDisable();
    canvas_ = nullptr;
}

Color Graphic::drawColor() const { return color * tint_; }

}  // namespace engine
