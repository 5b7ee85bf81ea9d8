#pragma once
// Names the two panels of the main menu's overlay; sits on the overlay object. Data only.
//
// Data keys: AddCoinsPanel (the panel offering the rewarded video), GamblePanel (the panel that trades
// coins for a random model).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
template <class C> class Schema;
}  // namespace engine

namespace game {

class MainMenuOverlayPanel : public engine::Component {
public:
    /// The add-coins panel.
    engine::Ref<engine::Object> AddCoinsPanel;
    /// The gamble panel.
    engine::Ref<engine::Object> GamblePanel;

    static void Describe(engine::Schema<MainMenuOverlayPanel>& s);
};

}  // namespace game
