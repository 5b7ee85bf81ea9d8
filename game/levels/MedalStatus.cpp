/*
 * Each frame compares the level clock with the gold and silver limits and hands the matching
 * colour and letter to ChangeColor, which acts only when the image's colour differs. The image's
 * own colour is thus the memory of what is shown.
 */
#include "game/levels/MedalStatus.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelManager.h"

namespace game {

void MedalStatus::Describe(engine::Schema<MedalStatus>& s) {
    s.Field("levelManager", &MedalStatus::levelManager);
    s.Field("goldColor", &MedalStatus::goldColor);
    s.Field("silverColor", &MedalStatus::silverColor);
    s.Field("bronzeColor", &MedalStatus::bronzeColor);
    s.Field("animator", &MedalStatus::animator);
    s.Field("medal", &MedalStatus::medal);
    s.Field("text", &MedalStatus::text);
    s.Field("locked", &MedalStatus::locked);
}

void MedalStatus::Awake() {
    Instance = this;
    medal = Get<engine::Image>();
    text = GetInChildren<engine::Text>();
    if (!medal) engine::Log::Error("{}: MedalStatus needs an Image on the same object", object().Path());
}

void MedalStatus::Start() { levelManager = LevelManager::Instance; }

void MedalStatus::Update() {
    const LevelManager* lm = levelManager.Get();
    if (locked || !lm || !medal) return;
    const float t = lm->CurrentTime;
    // The limits are exclusive: with goldTime 20 and silverTime 30, a clock of 20 already shows
    // silver and 30 shows bronze.
    if (t < lm->goldTime)
        ChangeColor(goldColor, "G");
    else if (t < lm->silverTime)
        ChangeColor(silverColor, "S");
    else
        ChangeColor(bronzeColor, "B");
    // This reads the colour and not the branch taken, so bronzeColor must differ from the other
    // two, or the badge would lock early.
    if (engine::NearlyEqual(medal->color, bronzeColor)) locked = true;
}

void MedalStatus::ChangeColor(const engine::Color& newColor, const std::string& letter) {
    // Lets a direct call recolour a locked badge; Update then takes over again.
    locked = false;
    // Update calls this every frame, so without the colour test the animation would restart each
    // time.
    if (!medal || engine::NearlyEqual(medal->color, newColor)) return;
    // From the start each time, so every change shows the animation even after an earlier one ended.
    if (animator) animator->Play("MedalChange", -1, 0.0f);
    medal->color = newColor;
    if (text) text->text = letter;
}

}  // namespace game
