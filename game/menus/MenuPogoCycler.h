#pragma once
// The main menu's model selector: a left and a right button step through the models the player owns,
// respawning the displayed model through the scene's PogoSpawner. It stops at both ends (no wrap).
//
// Data keys: displayNameTextMesh (label showing the selected model's name), buttonLeft, buttonRight
// (bind their onClick to Previous and Next).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Button;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class MenuPogoCycler : public engine::Component {
public:
    /// Shows the selected model's display name, upper-cased.
    engine::Ref<engine::Text> displayNameTextMesh;
    /// Steps to the previous owned model; not interactable on the first.
    engine::Ref<engine::Button> buttonLeft;
    /// Steps to the next owned model; not interactable on the last.
    engine::Ref<engine::Button> buttonRight;
    /// The owned models in pogoPrefabs order; filled before the first frame, once per menu visit.
    std::vector<engine::TemplateRef> ownedPogos;

    static void Describe(engine::Schema<MenuPogoCycler>& s);

    void Start() override;
    /// Selects the next owned model (the first owned one when the selection is not owned), if any.
    void Next();
    /// Selects the previous owned model, if any.
    void Previous();

private:
    void Step(int direction);
    void UpdateStates();
};

}  // namespace game
