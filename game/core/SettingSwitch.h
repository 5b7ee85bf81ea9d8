#pragma once
// A menu switch for one of the saved on/off settings beside the sound-effects switch: shows the saved
// value when created and applies and saves every change. The switch control's on and off bindings call
// SwitchOn / SwitchOff.
//
// Data keys: setting (Music, ScreenShake or Ghost: the best run's ghost while riding).

#include "engine/core/Component.h"
#include "engine/data/Schema.h"
#include "engine/ui/Switch.h"

namespace game {

class SettingSwitch : public engine::Component {
public:
    enum class Setting { Music, ScreenShake, Ghost };

    static void Describe(engine::Schema<SettingSwitch>& s);

    Setting setting = Setting::Music;
    /// The switch control on the same object, found when created.
    engine::Ref<engine::Switch> switchAnim;

    /// Saves `value` and applies it: the music reaches the mixer at once (through the audio manager,
    /// skipped without one); the camera reads the shake setting whenever it would shake.
    void Switch(bool value);
    void SwitchOn() { Switch(true); }
    void SwitchOff() { Switch(false); }

    void Awake() override;
};

}  // namespace game

template <> struct engine::EnumNames<game::SettingSwitch::Setting> {
    static constexpr const char* names[] = {"Music", "ScreenShake", "Ghost"};
};
