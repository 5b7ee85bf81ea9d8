#pragma once
// A distant layer of a backdrop that hangs under the camera: it shows `factor` of the camera's travel
// (0 stays on the screen, 1 stays with the world), so far hills drift slower than the ground. Along x the
// layer's content repeats every `period` world units, and the layer jumps back by one period when it
// has slid that far, so a short strip of hills or clouds covers a level of any length: the layer never
// sits further than one period left of where it was placed, so a strip that reaches the view's half width
// left of its place, and that plus a period right of it, always fills the view. Each scene starts the
// strip at its own place along the period, so neighbouring levels open on different hills.
//
// Data keys: factor ([0.2, 0.1]), period (40; 0: never jumps back).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class ParallaxLayer : public engine::Component {
public:
    engine::Vec2 factor{0.2f, 0.1f};
    float period = 40;

    static void Describe(engine::Schema<ParallaxLayer>& s);

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vec3 base_{0, 0, 0};
    float placedX_ = 0;
};

}  // namespace game
