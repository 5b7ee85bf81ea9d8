#pragma once
// Destroys its object, with all its children, `seconds` of game time after its first frame
// (0: within that first frame). Effects and debris clean themselves up this way.
//
// Data keys: seconds (0).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class DestroySelfAfter : public engine::Component {
public:
    float seconds = 0;

    static void Describe(engine::Schema<DestroySelfAfter>& s);

    void Start() override;
};

}  // namespace game
