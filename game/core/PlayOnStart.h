#pragma once
// Plays an audio source once its scene starts (before its first frame).

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class PlayOnStart : public engine::Component {
public:
    static void Describe(engine::Schema<PlayOnStart>& s) { s.Field("audioSource", &PlayOnStart::audioSource); }

    /// Empty: the audio source on the same object.
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override {
        if (!audioSource) audioSource = Get<engine::AudioSource>();
    }
    void Start() override {
        if (audioSource) audioSource->Play();
    }
};

}  // namespace game
