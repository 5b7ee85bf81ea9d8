#pragma once
// The endless-mode announcement screen. Its close button unfreezes the game and removes the screen.
// Operation: CloseAndContinue.

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class EndlessUnlockCanvas : public engine::Component {
public:
    static void Describe(engine::Schema<EndlessUnlockCanvas>& s);

    /// Time scale back to 1, then the announcement's whole hierarchy goes.
    void CloseAndContinue();
};

}  // namespace game
