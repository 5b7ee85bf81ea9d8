#pragma once
// Drives the pogo through a chapter intro: while manualBoost is set (by the intro's animation) the pogo
// boosts every fixed step; once finished is set the controller removes the animator on its object and
// itself, leaving the pogo to the rest of the scene.
//
// Data keys (defaults): manualBoost (false), finished (false). Sits beside an Animator.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class PogoController;

class IntroController : public engine::Component {
public:
    /// While true, the pogo boosts in every fixed step.
    bool manualBoost = false;
    /// When true, the controller and the animator beside it are removed.
    bool finished = false;
    /// The placed pogo's controller, from the spawner before the first frame.
    engine::Ref<PogoController> pogoController;
    /// pogoController is known.
    bool initialized = false;

    static void Describe(engine::Schema<IntroController>& s);

    void Start() override;
    void FixedUpdate() override;

private:
    void Finish();
    bool removing_ = false;  // destruction is deferred to the frame's end; later steps do nothing
};

}  // namespace game
