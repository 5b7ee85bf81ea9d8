/*
 * Copies the endless manager's current coin total into the label on the same object every frame.
 * Awake finds the label, and Update leaves the text alone while either label or manager is
 * missing.
 */
#include "game/endless/EndlessCurrentCoinsDisplayer.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/endless/EndlessModeManager.h"

namespace game {

void EndlessCurrentCoinsDisplayer::Describe(engine::Schema<EndlessCurrentCoinsDisplayer>& s) {
    s.Field("textMesh", &EndlessCurrentCoinsDisplayer::textMesh);
}

void EndlessCurrentCoinsDisplayer::Awake() { textMesh = Get<engine::Text>(); }

void EndlessCurrentCoinsDisplayer::Update() {
    EndlessModeManager* manager = EndlessModeManager::Instance.Get();
    if (manager && textMesh) textMesh->text = std::to_string(manager->CurrentCoinsGained);
}

}  // namespace game
