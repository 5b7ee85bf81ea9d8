#include "game/scenery/DestroyAnimatorAfter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void DestroyAnimatorAfter::Describe(engine::Schema<DestroyAnimatorAfter>& s) {
    s.Field("seconds", &DestroyAnimatorAfter::seconds);
    s.Operation("DestroyAnimator", &DestroyAnimatorAfter::DestroyAnimator);
}

void DestroyAnimatorAfter::Start() {
    Invoke(seconds, [this] { DestroyAnimator(); });
}

void DestroyAnimatorAfter::DestroyAnimator() {
    if (engine::Animator* a = Get<engine::Animator>()) {
        // An animator set to reset on disable would put the rest pose back as it goes; the point of
        // removing it is to keep the pose it reached.
        a->resetOnDisable = false;
        engine().Destroy(*a);
    }
    engine().Destroy(*this);
}

}  // namespace game
