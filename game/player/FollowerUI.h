#pragma once
// The notification bubble: a world-space text label that keeps itself at `offset` from the rider and,
// on Notify, shows a short text, restarts its "Notification" animation and fires its particle burst.
// While the rider is dead (or absent or inactive) the label is emptied every frame and stays put.
//
// Data keys: textMesh (the label), offset ([0, 0, 0]), particlesObj (object with the burst emitter).
// Uses the Animator on its own object (state "Notification") when present.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Object;
class ParticleEmitter;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class FollowerUI : public engine::Component {
public:
    engine::Ref<engine::Text> textMesh;
    engine::Vec3 offset{0, 0, 0};
    engine::Ref<engine::Object> particlesObj;
    /// The emitter on particlesObj (found when created).
    engine::Ref<engine::ParticleEmitter> particles;
    /// The spawned pogo and its controller (found before the first frame).
    engine::Ref<engine::Object> player;
    engine::Ref<PogoController> pogoController;
    engine::Ref<engine::Animator> animator;
    /// The bubble of the current scene.
    static inline engine::Ref<FollowerUI> Instance;

    static void Describe(engine::Schema<FollowerUI>& s);

    /// Shows `text` at once, replacing any notice; restarts the animation and the burst.
    void Notify(const std::string& text);
    /// Makes room in the label for a text of `length` characters, so a later Notify need not grow it.
    void ReserveText(size_t length);
    /// Adds `text` to what the label may show later, so the scene's load readies its glyphs. Called
    /// from an Awake; one before the bubble's own is kept for the bubble that wakes next.
    static void WillShow(const std::string& text);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static inline std::string pendingLater_;
};

}  // namespace game
