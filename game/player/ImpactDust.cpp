/*
 * Scales the emitter on its own object once, in Awake: the spawner leads to the pogo, the pogo to
 * its BouncyBit, and ScaleFor turns that bit's last impact into a factor.
 */
#include "game/player/ImpactDust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/render/ParticleEmitter.h"
#include "game/player/BouncyBit.h"
#include "game/player/PogoSpawner.h"

namespace game {

void ImpactDust::Describe(engine::Schema<ImpactDust>& s) {
    s.Field("hardImpact", &ImpactDust::hardImpact);
    s.Field("softScale", &ImpactDust::softScale);
    s.Field("hardScale", &ImpactDust::hardScale);
}

float ImpactDust::ScaleFor(float impact) const {
    // With the defaults an impact of 4.5 gives share 0.5 and scale 1.1; a hardImpact of zero or
    // less skips the division and counts as full.
    const float share = hardImpact > 0 ? std::clamp(impact / hardImpact, 0.0f, 1.0f) : 1.0f;
    return softScale + (hardScale - softScale) * share;
}

void ImpactDust::Awake() {
    engine::ParticleEmitter* dust = Get<engine::ParticleEmitter>();
    PogoSpawner* spawner = PogoSpawner::Instance.Get();
    engine::Object* pogo = spawner ? spawner->SelectedPogoInstance.Get() : nullptr;
    const BouncyBit* bit = pogo ? pogo->GetInChildren<BouncyBit>(true) : nullptr;
    // Only the bounce of this moment is the landing this dust belongs to.
    if (!dust || !bit || bit->lastBounceTime != engine().time.time) return;
    const float scale = ScaleFor(bit->lastImpact);
    dust->burstCount = std::min(dust->maxParticles, static_cast<int>(std::lround(dust->burstCount * scale)));
    dust->startSpeed *= scale;
    // Size changes half as much as speed: scale 1.8 gives 1.4, scale 0.4 gives 0.7.
    dust->startSize *= 0.5f + 0.5f * scale;
}

}  // namespace game
