#pragma once
// Pauses a running level or endless run when the window loses the focus or is minimised, as a phone
// game pauses when it goes to the background. Nothing but the player resumes it: regaining the focus
// leaves the pause menu up. While a screen already covers the game (pause menu, tutorial, finish or
// run-end screen, where the in-level menu is hidden) it does nothing.
//
// Data keys (defaults): uiActions (none: the UiActions of the object tagged "UiActions").

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class UiActions;

class PauseOnFocusLoss : public engine::Component {
public:
    engine::Ref<UiActions> uiActions;

    static void Describe(engine::Schema<PauseOnFocusLoss>& s);

    void Start() override;
    void Update() override;
};

}  // namespace game
