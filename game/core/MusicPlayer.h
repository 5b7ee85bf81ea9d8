#pragma once
// Keeps the background music (the audio source on its object) playing from scene to scene. The first
// one ever created stays; copies in later scenes remove themselves.
//
// When a scene of another name starts, the player picks that scene's loop: the loop of its MusicCue,
// or `defaultLoop` when it has none. A different loop takes over after a short fade of the old one;
// the same loop plays on uninterrupted (levels of one chapter, a restart). A loop is rendered on
// another thread while the old one fades (the menus' loop from the player's creation on), so its
// first play does not hold up a frame.
//
// Data keys: defaultLoop (sound name: the loop of scenes without a cue, the menus').

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {
class AudioSource;
}

namespace game {

class MusicPlayer : public engine::Component {
public:
    static void Describe(engine::Schema<MusicPlayer>& s);
    static inline engine::Ref<MusicPlayer> Instance;

    /// The loop of scenes without a MusicCue.
    engine::Asset<engine::AudioClip> defaultLoop;
    /// Real seconds over which a loop fades out before the next one starts.
    static constexpr float kFadeSeconds = 0.4f;

    /// The loop playing now, or the one waiting for the fade to end; nullptr before the first scene.
    const engine::AudioClip* CurrentLoop() const;

    void Awake() override;
    void Update() override;

private:
    void PlayNow(const engine::AudioClip* loop);

    engine::AudioSource* source_ = nullptr;
    float volume_ = 1;           // the source's own volume, restored after a fade
    std::string scene_;          // the scene whose loop was chosen last
    const engine::AudioClip* next_ = nullptr;  // waiting for the fade
    float fadeLeft_ = 0;         // real seconds of fade left; 0 = none
};

}  // namespace game
