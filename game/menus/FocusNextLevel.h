#pragma once
// Gives the keyboard focus, when the menu opens, to the level button of the next level to play (one
// past the finished ones, at most the last), so Enter plays on. Pair it with LevelsInitialValue, which
// shows that level's chapter page.
//
// Data keys: none.

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class FocusNextLevel : public engine::Component {
public:
    static void Describe(engine::Schema<FocusNextLevel>& s);

    void Start() override;
};

}  // namespace game
