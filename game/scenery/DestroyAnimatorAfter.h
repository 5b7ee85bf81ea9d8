#pragma once
// Removes its object's Animator `seconds` after its first frame, then itself. The object keeps the pose
// the animation left it in and stays in the scene (an intro animation that must not fight later code).
//
// Data keys: seconds (0).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class DestroyAnimatorAfter : public engine::Component {
public:
    float seconds = 0;

    static void Describe(engine::Schema<DestroyAnimatorAfter>& s);

    void Start() override;
    /// Destroys the object's Animator (if any) and this component, at the end of the frame.
    void DestroyAnimator();
};

}  // namespace game
