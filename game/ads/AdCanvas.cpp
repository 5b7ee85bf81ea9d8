/*
 * Drives the advert result screen: PogoAdManager spawns it, calls Initialize to blank the panels
 * and stop game time, then turns on the one panel that matches the outcome.
 */
#include "game/ads/AdCanvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"

namespace game {

void AdCanvas::Describe(engine::Schema<AdCanvas>& s) {
    s.Field("failed", &AdCanvas::failed);
    s.Field("skipped", &AdCanvas::skipped);
    s.Field("completed", &AdCanvas::completed);
    s.Field("coinText", &AdCanvas::coinText);
    s.Operation("Initialize", &AdCanvas::Initialize);
    s.Operation("DestroySelf", &AdCanvas::DestroySelf);
}

void AdCanvas::Initialize() {
    // A panel left unset in the data is skipped, so a screen may carry fewer than three.
    for (engine::Ref<engine::Object>* panel : {&failed, &skipped, &completed})
        if (engine::Object* o = panel->Get()) o->SetActive(false);
    engine().time.timeScale = 0;
}

void AdCanvas::DestroySelf() {
    engine().Destroy(object());
    engine().time.timeScale = 1;
}

}  // namespace game
