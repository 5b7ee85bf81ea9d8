#include "game/core/AudioManager.h"

#include "engine/core/Engine.h"

namespace game {

void AudioManager::Describe(engine::Schema<AudioManager>& s) { s.Field("mixerGroup", &AudioManager::mixerGroup); }

void AudioManager::ApplySfx(bool on) const {
    if (mixerGroup && mixerGroup->audioMixer)
        mixerGroup->audioMixer->SetFloat("volume", on ? engine::AudioMixer::kFullDecibels : engine::AudioMixer::kSilentDecibels);
}

void AudioManager::Awake() {
    if (!Instance)
        Instance = this;
    else
        engine().Destroy(object());
    engine().KeepAcrossLoads(object());
}

}  // namespace game
