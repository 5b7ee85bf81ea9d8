/*
 * Offers scene restart and the day-night swap as operations for bindings.
 */
#include "game/core/PogoUtils.h"

#include "engine/core/Engine.h"

namespace game {

void PogoUtils::Describe(engine::Schema<PogoUtils>& s) {
    s.Field("mainCam", &PogoUtils::mainCam);
    s.Field("mainLight", &PogoUtils::mainLight);
    s.Field("darkCam", &PogoUtils::darkCam);
    s.Field("darkLight", &PogoUtils::darkLight);
    s.Operation("RestartLevel", &PogoUtils::RestartLevel);
    s.Operation("SwitchDayNight", &PogoUtils::SwitchDayNight);
}

void PogoUtils::RestartLevel() { engine().LoadScene(engine().activeSceneIndex()); }

// Each object flips on its own, so the day and dark pairs must start in opposite states to swap; a
// second call restores them. Empty references are skipped.
void PogoUtils::SwitchDayNight() {
    for (engine::Ref<engine::Object>* o : {&mainCam, &mainLight, &darkCam, &darkLight})
        if (*o) (*o)->SetActive(!(*o)->activeSelf());
}

}  // namespace game
