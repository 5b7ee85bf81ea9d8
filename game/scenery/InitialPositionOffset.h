#pragma once
// Scatters placed props: when created, adds (x, y, 0) to the object's local position, with x drawn from
// [-5, maxValues.x] and y from [-maxValues.y, maxValues.y] (both ends included). The lower bound of x is
// a fixed -5, not -maxValues.x; z of maxValues is not used.
//
// Data keys: maxValues ([0, 0, 0]).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class InitialPositionOffset : public engine::Component {
public:
    /// Fixed lower bound of the horizontal shift.
    static constexpr float kMinX = -5;

    engine::Vec3 maxValues{0, 0, 0};

    static void Describe(engine::Schema<InitialPositionOffset>& s);

    void Awake() override;
};

}  // namespace game
