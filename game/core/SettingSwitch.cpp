/*
 * Ties one saved on/off setting, chosen by `setting`, to a switch control. Awake reads the stored
 * value, shows it and passes it through Switch, the same path that SwitchOn and SwitchOff take
 * later. `setting` must therefore be filled in before Awake runs.
 */
#include "game/core/SettingSwitch.h"

#include "engine/core/Object.h"
#include "game/core/AudioManager.h"
#include "game/core/GameDataTarvo.h"

namespace game {

void SettingSwitch::Describe(engine::Schema<SettingSwitch>& s) {
    s.Field("setting", &SettingSwitch::setting);
    s.Operation("SwitchOn", &SettingSwitch::SwitchOn);
    s.Operation("SwitchOff", &SettingSwitch::SwitchOff);
}

void SettingSwitch::Awake() {
    switchAnim = Get<engine::Switch>();
    // A new Setting value needs its own branch here as well as a case in Switch; without one it
    // would show the ghost setting.
    const bool on = setting == Setting::Music         ? GameDataTarvo::Music()
                    : setting == Setting::ScreenShake ? GameDataTarvo::ScreenShake()
                                                      : GameDataTarvo::Ghost();
    if (switchAnim) switchAnim->SetIsOn(on);
    // Applied again so the mixer agrees with what the switch shows from the first frame.
    Switch(on);
}

void SettingSwitch::Switch(bool value) {
    switch (setting) {
        case Setting::Music:
            GameDataTarvo::SetMusic(value);
            // The value is already saved at this point, so the choice is kept even when no audio
            // manager exists.
            if (AudioManager* audio = AudioManager::Instance.Get()) audio->ApplyMusic(value);
            break;
        case Setting::ScreenShake:
            GameDataTarvo::SetScreenShake(value);
            break;
        case Setting::Ghost:
            GameDataTarvo::SetGhost(value);  // read when a level loads
            break;
    }
}

}  // namespace game
