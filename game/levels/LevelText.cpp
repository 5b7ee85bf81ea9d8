/*
 * Writes the loaded level's number on a label once, padding a single digit: 7 becomes "07", 12
 * stays "12".
 */
#include "game/levels/LevelText.h"

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelManager.h"

namespace game {

void LevelText::Describe(engine::Schema<LevelText>& s) { s.Field("textMesh", &LevelText::textMesh); }

std::string LevelText::Format(int levelIndex) {
    const std::string digits = std::to_string(levelIndex);
    return levelIndex >= 0 && levelIndex <= 9 ? "0" + digits : digits;
}

// Runs at Start because LevelManager sets levelIndex in its Awake; without a label or manager the
// text stays unchanged.
void LevelText::Start() {
    textMesh = Get<engine::Text>();
    if (textMesh && LevelManager::Instance) textMesh->text = Format(LevelManager::Instance->levelIndex);
}

}  // namespace game
