#pragma once
// Offsets the pitch and volume of the audio source beside it once, when created, so every spawned copy
// of an effect sounds a little different.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class AudioRandomizer : public engine::Component {
public:
    static void Describe(engine::Schema<AudioRandomizer>& s);

    engine::Ref<engine::AudioSource> audioSource;
    bool randomizePitch = false;
    float minPitchRange = 0;
    float maxPitchRange = 0;
    bool randomizeVolume = false;
    float minVolumeRange = 0;
    float maxVolumeRange = 0;

    void Awake() override;
};

}  // namespace game
