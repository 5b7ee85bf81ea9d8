#pragma once
// The menus' sound-effects switch: shows the saved setting and applies and saves every change. The
// switch control's on and off bindings call SwitchOn / SwitchOff (bindings take no arguments).

#include "engine/core/Component.h"
#include "engine/data/Schema.h"
#include "engine/ui/Switch.h"

namespace game {

class SfxSwitch : public engine::Component {
public:
    static void Describe(engine::Schema<SfxSwitch>& s);

    /// The switch control on the same object, found when created.
    engine::Ref<engine::Switch> switchAnim;

    /// Applies `value` to the mixer and saves it; does nothing without an audio manager.
    void Switch(bool value);
    void SwitchOn() { Switch(true); }
    void SwitchOff() { Switch(false); }

    void Awake() override;
};

}  // namespace game
