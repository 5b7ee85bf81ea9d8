#pragma once
// Keeps a wheel's face picture upright while the wheel under it spins. Put it on the face, a child of
// the wheel. Leave the wheel's body uninterpolated: an interpolated pose is shown after this has run,
// and would tilt the face by the last step's turn.
//
// Data keys: none.

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class EnemyWheelFace : public engine::Component {
public:
    static void Describe(engine::Schema<EnemyWheelFace>& s);

    void Update() override;
};

}  // namespace game
