#pragma once
// An animated on/off switch: a rounded track whose colour moves between offColor and onColor, with a
// round knob that slides to the right when on. A tap flips it and runs onBindings or offBindings.
//
// Data: isOn (false), onColor (green), offColor (grey), knobColor (white), animationTime (0.15 s),
// onBindings and offBindings (lists of bindings), plus color (tints the whole switch) and raycastTarget.

#include <functional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class Switch : public Graphic, public PointerTarget {
public:
    /// The state; setting it from code animates the knob without running bindings.
    bool isOn = false;
    /// Track colour when on.
    Color onColor{0.30f, 0.78f, 0.40f, 1};
    /// Track colour when off.
    Color offColor{0.55f, 0.55f, 0.58f, 1};
    /// Colour of the knob.
    Color knobColor = Color::White();
    /// Seconds (unscaled) the knob takes to cross.
    float animationTime = 0.15f;
    /// Operations run when a tap turns it on.
    std::vector<Binding> onBindings;
    /// Operations run when a tap turns it off.
    std::vector<Binding> offBindings;

    /// Describes the data fields above, Toggle and the graphic fields.
    static void Describe(Schema<Switch>& s);
    void Awake() override;
    void Update() override;

    /// Sets the state; the knob animates there. With `notify` the matching bindings and listeners run.
    void SetIsOn(bool value, bool notify = false);
    /// Flips the state and runs the bindings (what a tap does).
    void Toggle();
    /// Code listeners, called with the new state after the bindings.
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    /// Knob position, 0 (off) to 1 (on), as drawn.
    float progress() const { return progress_; }

    /// A release over the switch toggles it.
    void OnPointerUp(const PointerEvent& e) override;
    /// Keys reach every switch; Enter flips it as a tap does.
    bool Focusable() const override { return true; }
    void OnSubmit() override { Toggle(); }
    /// Draws track and knob into the element's rectangle.
    void DrawUi(RenderContext& context, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, float canvasScale) override;

private:
    void Notify();
    float progress_ = 0;
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
