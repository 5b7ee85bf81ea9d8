#pragma once
// Two button actions: restart the level, and swap day and night lighting.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"

namespace game {

class PogoUtils : public engine::Component {
public:
    static void Describe(engine::Schema<PogoUtils>& s);

    engine::Ref<engine::Object> mainCam;
    engine::Ref<engine::Object> mainLight;
    engine::Ref<engine::Object> darkCam;
    engine::Ref<engine::Object> darkLight;

    /// Reloads the active scene by its build index.
    void RestartLevel();
    /// Flips each of the four objects between active and inactive.
    void SwitchDayNight();
};

}  // namespace game
