/*
 * Turns touches into tint changes and presses. A touch going down sets pressed_; coming up inside
 * the button, it runs Press, which refuses while the button is not interactable. ApplyTint picks
 * the colour from both flags and runs again in each LateUpdate, so a flag or colour changed by
 * code shows without a further call.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Describe(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable);
    s.Field("normalColor", &Button::normalColor);
    s.Field("pressedColor", &Button::pressedColor);
    s.Field("disabledColor", &Button::disabledColor);
    s.Field("targetGraphic", &Button::targetGraphic);
    s.Field("onClick", &Button::onClick);
    s.Operation("Press", &Button::Press);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = object().Get<Graphic>();
    ApplyTint();
}

// Dropping the hold here means a release that arrives later finds pressed_ false and does not
// press.
void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

void Button::LateUpdate() { ApplyTint(); }

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Press() {
    if (!interactable) return;
    for (const Binding& b : onClick)
        if (!b.Invoke()) Log::Warning("{} › Button: binding {} has no target any more", object().Path(), b.description);
    // Copy: a listener may add or remove listeners (or destroy the button's scene).
    auto listeners = listeners_;
    for (auto& fn : listeners) fn();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent& e) {
    // The hold is read before it is cleared, and Press comes last because a listener may destroy
    // the button's scene.
    const bool was = pressed_;
    pressed_ = false;
    ApplyTint();
    if (was && e.inside) Press();
}

void Button::OnPointerCancel() {
    pressed_ = false;
    ApplyTint();
}

}  // namespace engine
