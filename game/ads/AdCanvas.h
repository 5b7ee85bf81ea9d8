#pragma once
// The result screen of a rewarded advert: one of three panels (failed, skipped, watched) and the reward
// line. It freezes the game while open; its close button unfreezes it (time scale 1, whatever it was
// before the advert) and removes the screen.
//
// Data keys: failed, skipped, completed (panels), coinText (the reward line). Operation: DestroySelf.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class AdCanvas : public engine::Component {
public:
    engine::Ref<engine::Object> failed;
    engine::Ref<engine::Object> skipped;
    engine::Ref<engine::Object> completed;
    engine::Ref<engine::Text> coinText;

    static void Describe(engine::Schema<AdCanvas>& s);

    /// Hides the three panels and freezes the game (time scale 0).
    void Initialize();
    /// Removes the screen (its whole hierarchy) and sets the time scale to 1.
    void DestroySelf();
};

}  // namespace game
