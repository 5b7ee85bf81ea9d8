#pragma once
// Opens the tutorial screen `seconds` of scaled time into the scene (it cannot fire while frozen), for a
// player who has not finished any level yet; later it opens only from the pause menu.
//
// Data keys (defaults): uiActions (none), seconds (2). Operation: Tutorial.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class UiActions;

class TutorialAfterSeconds : public engine::Component {
public:
    engine::Ref<UiActions> uiActions;
    /// Scaled seconds before the tutorial opens.
    float seconds = 2;

    static void Describe(engine::Schema<TutorialAfterSeconds>& s);

    /// Opens the tutorial (the scheduled step).
    void Tutorial();

    void Start() override;
};

}  // namespace game
