#pragma once
// Trim that follows the width of the shape it decorates: when created, a child's sprite takes its
// parent sprite's width less `inset`, and the child moves to `anchorX` of that width from the parent
// shape's centre (-0.5 the left end, 0.5 the right). So one template's bands and bolts fit a platform
// that a scene makes wider or narrower. Height and y stay as the data gives them.
//
// Data keys: fitWidth (true), inset (0, world units), anchorX (0).

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class FitToParentWidth : public engine::Component {
public:
    bool fitWidth = true;
    float inset = 0;
    float anchorX = 0;

    static void Describe(engine::Schema<FitToParentWidth>& s);

    void Awake() override;
};

}  // namespace game
