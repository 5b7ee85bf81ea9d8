#pragma once
// A constant spinner: turns its object about its own x axis by `speed` degrees per second of game time.
//
// Data keys: speed (100, degrees per second; negative turns the other way).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class Rotate : public engine::Component {
public:
    float speed = 100;

    static void Describe(engine::Schema<Rotate>& s);

    void Update() override;
};

}  // namespace game
