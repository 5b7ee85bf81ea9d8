#include "game/player/BoostFuelBar.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

namespace {
constexpr float kFullTank = 100;
constexpr float kCatchUpRate = 10;  // share of the gap closed per second
}  // namespace

void BoostFuelBar::Describe(engine::Schema<BoostFuelBar>& s) { s.Field("pogoController", &BoostFuelBar::pogoController); }

void BoostFuelBar::Start() {
    fuelBar = Get<engine::SpriteRenderer>();
    fuelBarFullHeight = transform().localScale().y;
    // A bar placed in the scene cannot name the pogo, which is spawned at run time.
    if (!pogoController)
        if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogoController = spawner->SelectedPogoController;
}

void BoostFuelBar::Update() {
    const PogoController* pogo = pogoController.Get();
    if (!pogo) return;
    const engine::Vec3 scale = transform().localScale();
    const engine::Vec3 goal(scale.x, fuelBarFullHeight * pogo->boostCurrentFuel / kFullTank, scale.z);
    const float t = std::clamp(kCatchUpRate * engine().time.deltaTime, 0.0f, 1.0f);
    transform().SetLocalScale(scale + (goal - scale) * t);
}

}  // namespace game
