#pragma once
// A pressable UI control. A touch that goes down and comes up on it presses it: its bindings from data
// run, then the listeners added by code. Its target graphic (the Graphic on the same object unless set)
// is tinted normal, pressed or disabled.
//
// Data: interactable (true), normalColor (white), pressedColor ([0.78, 0.78, 0.78, 1]), disabledColor
// ([0.78, 0.78, 0.78, 0.5]), targetGraphic (path to an Image or Text; default: the one on this object),
// onClick (list of bindings { "target": path, "component": type, "operation": name }).

#include <functional>
#include <vector>

#include "engine/data/Schema.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class Graphic;

class Button : public Component, public PointerTarget {
public:
    /// A non-interactable button ignores touches and shows disabledColor.
    bool interactable = true;
    /// Tint of the target graphic at rest.
    Color normalColor = Color::White();
    /// Tint while held.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    /// Tint while not interactable.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Graphic that shows the tint (the one on this object when empty).
    Ref<Graphic> targetGraphic;
    /// Operations run on each press, in order.
    std::vector<Binding> onClick;

    /// Describes the data fields above and the operation Press.
    static void Describe(Schema<Button>& s);
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Runs the press: bindings, then listeners. Does nothing while not interactable.
    void Press();
    /// Code listeners run after the data bindings, in the order added.
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// True while a touch holds the button down.
    bool isPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerCancel() override;
    /// Keys reach an interactable button.
    bool Focusable() const override { return interactable; }
    /// Enter on the focused button presses it.
    void OnSubmit() override { Press(); }

private:
    void ApplyTint();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
