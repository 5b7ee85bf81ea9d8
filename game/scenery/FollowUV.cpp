/*
 * Each frame recomputes the texture offset from the object's world position, local scale and
 * random shifts, and writes it to the material fetched in Awake.
 */
#include "game/scenery/FollowUV.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void FollowUV::Describe(engine::Schema<FollowUV>& s) {
    s.Field("parralax", &FollowUV::parralax);
    s.Field("randomizeStart", &FollowUV::randomizeStart);
}

void FollowUV::Awake() {
    mr = Get<engine::MeshRenderer>();
    if (!mr) {
        engine::Log::Error("{}: FollowUV needs a MeshRenderer on the same object", object().Path());
        return;
    }
    // Our own copy, so moving this backdrop does not drag every other user of the material along.
    mat = mr->material();
    // Only a starting value: Update works the offset out afresh instead of adding to this one.
    offset = mat->mainTextureOffset;
    if (randomizeStart) {
        randomX = static_cast<float>(engine().random.Range(-500, 500));
        randomY = static_cast<float>(engine().random.Range(-500, 500));
    }
}

void FollowUV::Update() {
    if (!mr || !mat) return;
    const engine::Vec3 p = transform().position();
    const engine::Vec3 s = transform().localScale();
    // With no shift, x 30, scale 10 and parralax 2 give 30 / 10 / 2 = 1.5. Scale and parralax are
    // divisors, so neither may be 0.
    offset = {(randomX + p.x) / s.x / parralax, (randomY + p.y) / s.y / parralax};
    mat->mainTextureOffset = offset;
}

}  // namespace game
