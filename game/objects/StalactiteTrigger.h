#pragma once
// The trigger area that releases a stalactite when the rider enters it. Sits on the stalactite's
// object or a descendant, on a trigger collider.
//
// Data keys: none (stalactite is found on this object or its parents before the first frame).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class Stalactite;

class StalactiteTrigger : public engine::Component {
public:
    engine::Ref<Stalactite> stalactite;

    static void Describe(engine::Schema<StalactiteTrigger>& s);

    void Start() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
