#pragma once
// Shows the rider's face sprite that matches the face state: boost, stomp, or idle for anything else.
// Put it on an object without a collider or renderer, so that death (which deactivates such objects)
// stops it with the rest of the pogo.
//
// Data keys: idle, stomp, boost (sprite renderers).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
template <class C> class Schema;
}  // namespace engine

namespace game {

class FaceStates;

class FaceDisplayer : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> idle;
    engine::Ref<engine::SpriteRenderer> stomp;
    engine::Ref<engine::SpriteRenderer> boost;
    /// The spawned pogo's face states (found before the first frame).
    engine::Ref<FaceStates> faceState;

    static void Describe(engine::Schema<FaceDisplayer>& s);

    void Start() override;
    void Update() override;
};

}  // namespace game
