#pragma once
// A trigger area that kills any pogo entering it. In the endless run the camera stops at once.
// No data keys; needs a collider on its own object (made a trigger when created).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class DeathBounds : public engine::Component {
public:
    static void Describe(engine::Schema<DeathBounds>&) {}

    void Awake() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
