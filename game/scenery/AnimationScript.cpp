#include "game/scenery/AnimationScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void AnimationScript::Describe(engine::Schema<AnimationScript>& s) {
    s.Field("isAnimated", &AnimationScript::isAnimated);
    s.Field("isRotating", &AnimationScript::isRotating);
    s.Field("isFloating", &AnimationScript::isFloating);
    s.Field("isScaling", &AnimationScript::isScaling);
    s.Field("rotationAngle", &AnimationScript::rotationAngle);
    s.Field("rotationSpeed", &AnimationScript::rotationSpeed);
    s.Field("floatSpeed", &AnimationScript::floatSpeed);
    s.Field("floatRate", &AnimationScript::floatRate);
    s.Field("startScale", &AnimationScript::startScale);
    s.Field("endScale", &AnimationScript::endScale);
    s.Field("scaleSpeed", &AnimationScript::scaleSpeed);
    s.Field("scaleRate", &AnimationScript::scaleRate);
}

void AnimationScript::Update() {
    if (!isAnimated) return;
    const float dt = engine().time.deltaTime;
    engine::Transform& t = transform();

    if (isRotating) t.SetLocalRotation(t.localRotation() * engine::Euler(rotationAngle * rotationSpeed * dt));

    if (isFloating) {
        floatTimer_ += dt;
        // A fixed step per frame along the object's own z axis (its rotation, not its scale).
        t.SetPosition(t.position() + t.rotation() * engine::Vec3(0, 0, floatSpeed));
        if (floatTimer_ >= floatRate) {
            // The sign flips on every second phase change only: the first phase is a half swing from
            // the placed position, every later pair of phases a full swing, so it stays centred.
            if (goingUp_) {
                goingUp_ = false;
                floatTimer_ = 0;
                floatSpeed = -floatSpeed;
            } else {
                goingUp_ = true;
                floatTimer_ = 0;
            }
        }
    }

    if (isScaling) {
        scaleTimer_ += dt;
        const float f = std::clamp(scaleSpeed * dt, 0.0f, 1.0f);
        t.SetLocalScale(glm::mix(t.localScale(), scalingUp_ ? endScale : startScale, f));
        if (scaleTimer_ >= scaleRate) {
            scaleTimer_ = 0;
            scalingUp_ = !scalingUp_;
        }
    }
}

}  // namespace game
