/*
 * Steps the menu's selected model through the list of owned ones. Start copies that list from the
 * scene's PogoSpawner; Next and Previous both go through Step, which finds the current selection
 * in the list and hands its neighbour back to the spawner. The selection itself lives in the
 * spawner, so UpdateStates rereads it after every step to set the buttons and the label. Without a
 * spawner, stepping does nothing.
 */
#include "game/menus/MenuPogoCycler.h"

#include <algorithm>
#include <cctype>

#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/player/Pogo.h"
#include "game/player/PogoSpawner.h"

namespace game {

void MenuPogoCycler::Describe(engine::Schema<MenuPogoCycler>& s) {
    s.Field("displayNameTextMesh", &MenuPogoCycler::displayNameTextMesh);
    s.Field("buttonLeft", &MenuPogoCycler::buttonLeft);
    s.Field("buttonRight", &MenuPogoCycler::buttonRight);
    s.Field("ownedPogos", &MenuPogoCycler::ownedPogos);
    s.Operation("Next", &MenuPogoCycler::Next);
    s.Operation("Previous", &MenuPogoCycler::Previous);
}

// The list has to be filled before UpdateStates, which compares the selection with its first and
// last entries.
void MenuPogoCycler::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) ownedPogos = spawner->GetPogoList(true);
    UpdateStates();
}

void MenuPogoCycler::Next() { Step(+1); }
void MenuPogoCycler::Previous() { Step(-1); }

void MenuPogoCycler::Step(int direction) {
    PogoSpawner* spawner = PogoSpawner::Instance.Get();
    if (!spawner) return;
    // Matched by template name: the selection may be a model that is not owned, which then is at -1,
    // so Next lands on the first owned model and Previous stays put.
    int index = -1;
    if (spawner->SelectedPogoPrefab) {
        for (size_t i = 0; i < ownedPogos.size(); ++i) {
            if (ownedPogos[i] && ownedPogos[i]->name() == spawner->SelectedPogoPrefab->name()) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    // With three owned models and the last selected, index is 2: Next gives 3, which is refused,
    // and Previous gives 1. An empty list refuses every target.
    const int target = index + direction;
    if (target >= 0 && target < static_cast<int>(ownedPogos.size()))
        spawner->ChangeSelectedPogo(ownedPogos[static_cast<size_t>(target)]);
    UpdateStates();
}

void MenuPogoCycler::UpdateStates() {
    PogoSpawner* spawner = PogoSpawner::Instance.Get();
    // Both buttons are enabled first, so one disabled at an end comes back once the selection
    // leaves it. With a single owned model selected, front and back are the same and both end up
    // disabled.
    if (buttonLeft) buttonLeft->interactable = true;
    if (buttonRight) buttonRight->interactable = true;
    if (!spawner) return;
    const engine::TemplateRef selected = spawner->SelectedPogoPrefab;
    if (!ownedPogos.empty()) {
        if (buttonLeft && selected == ownedPogos.front()) buttonLeft->interactable = false;
        if (buttonRight && selected == ownedPogos.back()) buttonRight->interactable = false;
    }
    if (displayNameTextMesh && spawner->SelectedPogoData) {
        std::string name = spawner->SelectedPogoData->DisplayName;
        // The lambda takes unsigned char because toupper is undefined for negative values other
        // than EOF, which a plain char may hold.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        displayNameTextMesh->text = name;
    }
}

}  // namespace game
