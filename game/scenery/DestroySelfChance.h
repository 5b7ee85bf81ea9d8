#pragma once
// Thins out decoration: when created, destroys its object by chance. A chance below 1 keeps it; otherwise
// a whole number r in [0, 100) is drawn and the object goes when r <= chance, so a chance c of 1 to 98
// removes it with probability (c + 1) / 100 and 99 or 100 always do.
//
// Data keys: chance (0; meant to lie in 0..100).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class DestroySelfChance : public engine::Component {
public:
    int chance = 0;

    static void Describe(engine::Schema<DestroySelfChance>& s);

    void Awake() override;
};

}  // namespace game
