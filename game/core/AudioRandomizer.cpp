/*
 * Varies a sound by adding a random offset to the pitch and volume of its audio source, each only
 * if its flag is set.
 */
#include "game/core/AudioRandomizer.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

void AudioRandomizer::Describe(engine::Schema<AudioRandomizer>& s) {
    s.Field("randomizePitch", &AudioRandomizer::randomizePitch);
    s.Field("minPitchRange", &AudioRandomizer::minPitchRange);
    s.Field("maxPitchRange", &AudioRandomizer::maxPitchRange);
    s.Field("randomizeVolume", &AudioRandomizer::randomizeVolume);
    s.Field("minVolumeRange", &AudioRandomizer::minVolumeRange);
    s.Field("maxVolumeRange", &AudioRandomizer::maxVolumeRange);
}

void AudioRandomizer::Awake() {
    audioSource = Get<engine::AudioSource>();
    if (!audioSource) return;  // the template lacks its source; nothing to vary
    auto& random = engine().random;
    // The range holds offsets, not final values: a pitch of 1 with a range of -0.1 to 0.1 ends
    // between 0.9 and 1.1.
    if (randomizePitch) audioSource->pitch += random.Range(minPitchRange, maxPitchRange);
    if (randomizeVolume) audioSource->volume += random.Range(minVolumeRange, maxVolumeRange);
}

}  // namespace game
