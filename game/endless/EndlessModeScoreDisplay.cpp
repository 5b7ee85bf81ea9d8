/*
 * Polls the endless manager's static Instance each frame and writes its score into the Text found
 * on wake.
 */
#include "game/endless/EndlessModeScoreDisplay.h"

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/endless/EndlessModeManager.h"

namespace game {

void EndlessModeScoreDisplay::Describe(engine::Schema<EndlessModeScoreDisplay>& s) {
    s.Field("text", &EndlessModeScoreDisplay::text);
    s.Field("currentScore", &EndlessModeScoreDisplay::currentScore);
    s.Field("displayScore", &EndlessModeScoreDisplay::displayScore);
}

void EndlessModeScoreDisplay::Awake() { text = Get<engine::Text>(); }

void EndlessModeScoreDisplay::Update() {
    EndlessModeManager* manager = EndlessModeManager::Instance.Get();
    // With no manager, the label and both fields keep their last values.
    if (!manager) return;
    currentScore = manager->CurrentScore;
    displayScore = currentScore == 0 ? std::string() : std::to_string(currentScore);
    // Without a Text the two fields are still updated.
    if (text) text->text = displayScore;
}

}  // namespace game
