/*
 * Keeps an on/off state and lets a knob follow it. isOn changes at once, while Update moves
 * progress_ towards it and DrawUi draws from progress_, so the picture trails the state. Taps and
 * submits both go through Toggle, which runs the bindings and then the listeners.
 */
#include "engine/ui/Switch.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeDrawer.h"

namespace engine {

void Switch::Describe(Schema<Switch>& s) {
    s.Field("isOn", &Switch::isOn);
    s.Field("onColor", &Switch::onColor);
    s.Field("offColor", &Switch::offColor);
    s.Field("knobColor", &Switch::knobColor);
    s.Field("animationTime", &Switch::animationTime);
    s.Field("onBindings", &Switch::onBindings);
    s.Field("offBindings", &Switch::offBindings);
    s.Operation("Toggle", &Switch::Toggle);
    DescribeGraphic(s);
}

// Starts at the end matching isOn, so a switch loaded as on does not play the slide.
void Switch::Awake() { progress_ = isOn ? 1.0f : 0.0f; }

void Switch::Update() {
    const float goal = isOn ? 1.0f : 0.0f;
    if (progress_ == goal) return;
    // Unscaled: switches live in menus that may pause the game.
    const float step = animationTime > 0 ? engine().time.unscaledDeltaTime / animationTime : 1.0f;
    // Clamping to the goal makes progress_ reach it exactly, which the equality test above relies
    // on.
    progress_ = goal > progress_ ? std::min(goal, progress_ + step) : std::max(goal, progress_ - step);
}

void Switch::SetIsOn(bool value, bool notify) {
    isOn = value;
    if (notify) Notify();
}

void Switch::Toggle() { SetIsOn(!isOn, true); }

void Switch::Notify() {
    const bool state = isOn;
    for (const Binding& b : state ? onBindings : offBindings)
        if (!b.Invoke()) Log::Warning("{} › Switch: binding {} has no target any more", object().Path(), b.description);
    // Walking a copy lets a listener add another without breaking the loop; the new one waits for
    // the next notification.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn(state);
}

void Switch::OnPointerUp(const PointerEvent& e) {
    if (e.inside) Toggle();
}

void Switch::DrawUi(RenderContext& ctx, const Affine2& f, const Vec2& lo, const Vec2& hi, float) {
    const Color tint = drawColor();
    if (tint.a <= 0) return;
    // Smooth ease for the knob; the colour follows the same curve.
    const float t = progress_ * progress_ * (3 - 2 * progress_);
    const float h = hi.y - lo.y;
    ShapeDrawer::RoundedRect(ctx.list, f, lo, hi, h * 0.5f, Rgba8::From(Lerp(offColor, onColor, t) * tint), BlendMode::Alpha);
    const float inset = h * 0.1f, d = h - 2 * inset;
    // On a track 100 by 50 from x 0, inset is 5 and the knob 40 wide, so x0 slides from 5 to 55.
    const float x0 = lo.x + inset + (hi.x - lo.x - 2 * inset - d) * t;
    ShapeDrawer::Ellipse(ctx.list, f, {x0, lo.y + inset}, {x0 + d, lo.y + inset + d}, Rgba8::From(knobColor * tint), BlendMode::Alpha);
}

}  // namespace engine
