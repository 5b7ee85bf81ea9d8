#pragma once
// The "1" badge on the main menu's gamble entry: shown when the player can afford a gamble
// (MenuActions::gamblePrice coins or more). Decided once when the menu is created.
//
// Data keys: textMesh (the badge's label), notificationCircle (the badge's circle image).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class GambleNotification : public engine::Component {
public:
    engine::Ref<engine::Text> textMesh;
    engine::Ref<engine::Image> notificationCircle;

    static void Describe(engine::Schema<GambleNotification>& s);
    void Awake() override;
};

}  // namespace game
