#pragma once
// The pressable collider of an ActivatorButton (on the button's object or a child). A contact with any
// collider attached to a 2D rigid body presses the button, at most once per 0.3 s.
//
// Data keys: none (button is found on this object or its parents when created).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class ActivatorButton;

class ActivatorButtonTrigger : public engine::Component {
public:
    /// Seconds between two accepted presses.
    static constexpr float kPressGap = 0.3f;

    engine::Ref<ActivatorButton> button;
    /// Time since start of the last accepted press.
    float lastHit = 0;

    static void Describe(engine::Schema<ActivatorButtonTrigger>& s);

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
