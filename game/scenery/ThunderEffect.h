#pragma once
// A storm: 3.5 s after its first frame, and then every 7 to 19 whole seconds, plays the animation state
// "Thunder" from its start (the lightning) and the thunder sound at a slightly random pitch.
//
// Data keys: animator (Animator with a "Thunder" state), audio (AudioSource with the thunder clip).
// Either may be empty; its part of the strike is then skipped.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {
template <class C> class Schema;
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class ThunderEffect : public engine::Component {
public:
    /// Seconds from the first frame to the first strike.
    static constexpr float kFirstStrikeDelay = 3.5f;
    /// Name of the lightning state.
    static constexpr const char* kThunderState = "Thunder";

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audio;

    static void Describe(engine::Schema<ThunderEffect>& s);

    void Start() override;
    /// Starts the endless strike loop (called by name kFirstStrikeDelay after the first frame).
    void Thunder();

private:
    engine::Sequence WaitAndThunder();
};

}  // namespace game
