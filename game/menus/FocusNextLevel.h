#pragma once
// Gives the keyboard focus, when the menu opens, to the level button of the next level to play (one
// past the finished ones, at most the last), so Enter plays on; when that level opens a chapter whose
// page LevelsInitialValue does not show yet, to the last level of the page it shows.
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
