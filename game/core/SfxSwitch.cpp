#include "game/core/SfxSwitch.h"

#include "engine/core/Object.h"
#include "game/core/AudioManager.h"
#include "game/core/GameDataTarvo.h"

namespace game {

void SfxSwitch::Describe(engine::Schema<SfxSwitch>& s) {
    s.Operation("SwitchOn", &SfxSwitch::SwitchOn);
    s.Operation("SwitchOff", &SfxSwitch::SwitchOff);
}

void SfxSwitch::Awake() {
    switchAnim = Get<engine::Switch>();
    const bool on = GameDataTarvo::Sfx();
    if (switchAnim) switchAnim->SetIsOn(on);
    // Re-applied and re-saved so mixer, store and the switch agree from the first frame.
    Switch(on);
}

void SfxSwitch::Switch(bool value) {
    if (!AudioManager::Instance) return;
    AudioManager::Instance->ApplySfx(value);
    GameDataTarvo::SetSfx(value);
}

}  // namespace game
