#include "game/levels/LevelProgressPercentage.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/player/PogoSpawner.h"

namespace game {

namespace {
constexpr float kEndShortfall = 1.5f;  // the rider counts as through before it reaches the marker
}

void LevelProgressPercentage::Describe(engine::Schema<LevelProgressPercentage>& s) {
    s.Field("pogo", &LevelProgressPercentage::pogo);
    s.Field("startPoint", &LevelProgressPercentage::startPoint);
    s.Field("endPoint", &LevelProgressPercentage::endPoint);
    s.Field("text", &LevelProgressPercentage::text);
    s.Field("endTransform", &LevelProgressPercentage::endTransform);
}

int LevelProgressPercentage::Percentage(float x, float startX, float endX) {
    const float p = (x - startX) / (endX - startX) * 100.0f;
    // Clamping before the conversion keeps a zero-length track (inf, NaN) well defined; for finite
    // values it equals truncating first and clamping after.
    if (!(p > 0.0f)) return 0;
    if (p >= 100.0f) return 100;
    return static_cast<int>(p);
}

void LevelProgressPercentage::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogo = spawner->SelectedPogoInstance;
    if (engine::Object* p = pogo.Get()) startPoint = p->transform().position();
    if (engine::Object* end = endTransform.Get()) {
        endPoint = end->transform().position();
        endPoint.x -= kEndShortfall;
    } else {
        engine::Log::Error("{}: LevelProgressPercentage.endTransform is not set", object().Path());
    }
    text = Get<engine::Text>();
}

void LevelProgressPercentage::Update() {
    const engine::Object* p = pogo.Get();
    if (!p || !text) return;
    text->text = std::to_string(Percentage(p->transform().position().x, startPoint.x, endPoint.x)) + "%";
}

}  // namespace game
