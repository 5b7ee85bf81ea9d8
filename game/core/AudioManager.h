#pragma once
// Owns the mixer group whose mixer carries the sound-effects volume, and with it the music volume. The
// first one ever created stays for the whole run; copies in later scenes remove themselves.

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class AudioManager : public engine::Component {
public:
    static void Describe(engine::Schema<AudioManager>& s);
    static inline engine::Ref<AudioManager> Instance;

    /// The group whose mixer exposes "volume" (decibels), the level the sound switch controls.
    engine::Asset<engine::AudioMixerGroup> mixerGroup;

    /// The mixer's exposed parameters: the effects level, and the music level the music switch sets.
    static constexpr const char* kSfxParameter = "volume";
    static constexpr const char* kMusicParameter = "musicVolume";

    /// Sets the mixer's "volume" to 0 dB when on, -80 dB when off.
    void ApplySfx(bool on) const;
    /// Sets the mixer's "musicVolume" to 0 dB when on, -80 dB when off.
    void ApplyMusic(bool on) const;

    void Awake() override;
};

}  // namespace game
